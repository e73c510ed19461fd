#include "platform/os/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/os/console.h"

namespace platform {

namespace {

constexpr int kMaxCleanups = 8;
Cleanup cleanups[kMaxCleanups];
int cleanup_count = 0;  // only changed before any signal can arrive
BreakHandler handler = nullptr;
volatile sig_atomic_t in_handler = 0;

void on_signal(int number) {
    if (in_handler) {
        // A fault inside the shutdown: restore what we can and leave at once.
        run_exit_cleanups();
        ::_exit(255);
    }
    in_handler = 1;
    if (handler != nullptr) handler(number);
    run_exit_cleanups();
    ::_exit(255);
}

}  // namespace

void install_break_handler(BreakHandler h) {
    handler = h;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_NODEFER;
    for (int number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGABRT, SIGSEGV, SIGILL}) {
        ::sigaction(number, &sa, nullptr);
    }
}

void add_exit_cleanup(Cleanup cleanup) {
    for (int i = 0; i < cleanup_count; ++i) {
        if (cleanups[i] == cleanup) return;
    }
    if (cleanup_count < kMaxCleanups) cleanups[cleanup_count++] = cleanup;
}

void run_exit_cleanups() {
    for (int i = cleanup_count - 1; i >= 0; --i)
        cleanups[i]();
}

void exit_program(int code) {
    console().flush();
    run_exit_cleanups();
    std::exit(code & 0xFF);
}

}  // namespace platform
