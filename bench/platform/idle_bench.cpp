// The CPU use of an idle polling loop over the terminal keyboard, as zorlan's main menu
// runs it: every pass parks the cursor, allows the keyboard to sleep until the next thing
// due, asks whether a key waits and for the shift status, and draws the key bar again.  The loop
// runs in a pseudo-terminal of its own for the given seconds (default 10); the figure is the
// child's user + system time.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/platform/screen_fixture.h"
#include "platform/os/console.h"
#include "platform/pc98/keyboard.h"
#include "platform/terminal/terminal_session.h"

namespace {

double now_seconds() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

[[noreturn]] void run_loop(double seconds, long* passes_out_fd) {
    (void)passes_out_fd;
    platform::start_terminal_session();
    bench::draw_main_screen();
    platform::Keyboard& keyboard = platform::keyboard();
    const double end = now_seconds() + seconds;
    long passes = 0;
    while (now_seconds() < end) {
        platform::out_printf("\033[24;79H");
        // As the menu does: nothing is due before the end of the run.
        keyboard.allow_wait(static_cast<int>((end - now_seconds()) * 1000) + 1);
        if (keyboard.key_waiting()) keyboard.read_key();
        keyboard.shift_status();
        for (int i = 0; i < 10; ++i)
            bench::draw_key_bar_box(i);
        ++passes;
    }
    platform::end_terminal_session();
    std::fprintf(stderr, "passes %ld\n", passes);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int errors[2];
    if (::pipe(errors) != 0) return 1;
    int master = -1;
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return 1;
    if (pid == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        ::setenv("TERM", "xterm-256color", 1);
        run_loop(seconds, nullptr);
    }
    ::close(errors[1]);
    // Be the terminal: read what is drawn and answer the start-up queries.
    std::string seen;
    bool answered = false;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        struct pollfd p = {master, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[8192];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0 && !answered) {
                seen.append(buffer, static_cast<std::size_t>(n));
                if (seen.find("\x1b[c") != std::string::npos) {
                    answered = true;
                    const char reply[] = "\x1b[1;2R\x1b[1;3R\x1b[?2026;2$y\x1b[?62c";
                    (void)!::write(master, reply, sizeof reply - 1);
                }
            }
            if (n <= 0) ::usleep(10000);
        }
    }
    char passes[64] = {};
    (void)!::read(errors[0], passes, sizeof passes - 1);
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    long count = 0;
    std::sscanf(passes, "passes %ld", &count);
    std::printf("idle polling loop: %.1f s, %ld passes (%.0f a second), CPU %.3f s (%.2f %%)\n",
                seconds, count, static_cast<double>(count) / seconds, cpu, 100.0 * cpu / seconds);
    return 0;
}
