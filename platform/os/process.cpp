#include "platform/os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/os/charset.h"
#include "platform/os/command_builtins.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/program_search.h"
#include "platform/os/scoped_install.h"

extern char** environ;

namespace platform {

namespace {

// While a child runs it owns the keyboard's break: the parent ignores interrupt and quit,
// as a command interpreter does, and takes them up afterwards only when they ended the child.
class BreakDeferred {
  public:
    BreakDeferred() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &old_int_);
        ::sigaction(SIGQUIT, &ignore, &old_quit_);
    }
    ~BreakDeferred() {
        ::sigaction(SIGINT, &old_int_, nullptr);
        ::sigaction(SIGQUIT, &old_quit_, nullptr);
    }
    BreakDeferred(const BreakDeferred&) = delete;
    BreakDeferred& operator=(const BreakDeferred&) = delete;

  private:
    struct sigaction old_int_ {};
    struct sigaction old_quit_ {};
};

constexpr int kStopGraceSteps = 40;  // of 50 ms: two seconds to end before a kill
constexpr long kStopStepNs = 50'000'000;

ChildBreak child_break = ChildBreak::ends_parent;

// The child being waited for, so that a break handler can stop it.  Set and cleared with
// the break signals held back, and cleared only once the child has been reaped.
volatile sig_atomic_t running_child = 0;

// Holds back the signals whose handler may stop the running child.
class BreakSignalsHeld {
  public:
    BreakSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
            sigaddset(&set, number);
        ::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~BreakSignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    BreakSignalsHeld(const BreakSignalsHeld&) = delete;
    BreakSignalsHeld& operator=(const BreakSignalsHeld&) = delete;

  private:
    sigset_t old_;
};

// Waits until the child has ended and reaps it; the pid stays reserved (a zombie) until the
// signals are held, so a break handler never signals a pid that has been reused.
int wait_for(pid_t pid) {
    siginfo_t info;
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    BreakSignalsHeld held;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    running_child = 0;
    return status;
}

// Starts the executable at native with the Shift-JIS words, standard output on out_fd
// (-1: inherited), and waits; private_files: the child creates its files for the user only.
// The exit code, 128 + the signal that ended it, or -1.
int run_child(const std::string& native, const std::vector<std::string>& words, int out_fd,
              bool private_files) {
    std::vector<std::string> converted;
    converted.reserve(words.size());
    for (const std::string& w : words)
        converted.push_back(charset::sjis_to_locale(w));
    std::vector<char*> argv;
    for (std::string& w : converted)
        argv.push_back(w.data());
    if (argv.empty()) argv.push_back(const_cast<char*>(native.c_str()));
    argv.push_back(nullptr);

    TerminalHandoff* handoff = terminal_handoff();
    if (out_fd < 0 && handoff != nullptr) out_fd = handoff->child_output();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // What we printed must come before what the child prints.
    console().flush();
    std::fflush(nullptr);
    if (handoff != nullptr) handoff->before_child();

    int result = -1;
    int ended_by = 0;
    {
        BreakDeferred deferred;
        pid_t pid;
        int spawned;
        {
            BreakSignalsHeld held;
            mode_t mask = private_files ? ::umask(077) : 0;
            spawned =
                ::posix_spawn(&pid, native.c_str(), &actions, &attributes, argv.data(), environ);
            if (private_files) ::umask(mask);
            if (spawned == 0) running_child = pid;
        }
        if (spawned == 0) {
            int status = wait_for(pid);
            if (WIFEXITED(status)) {
                result = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                ended_by = WTERMSIG(status);
                result = 128 + ended_by;
            }
        }
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    if (handoff != nullptr) handoff->after_child();
    // A break that ended the child was meant for us too, unless we carry on after it.
    if ((ended_by == SIGINT || ended_by == SIGQUIT) && child_break == ChildBreak::ends_parent) {
        ::raise(ended_by);
    }
    return result;
}

// The descriptor a child's standard output goes to: -1 inherited, -2 cannot be opened.
int open_output(const Redirect& redirect) {
    if (redirect.kind == Redirect::Kind::none) return -1;
    const char* native_null = "/dev/null";
    std::string native;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (redirect.kind == Redirect::Kind::null || is_null_device(redirect.path)) {
        native = native_null;
    } else if (is_console_device(redirect.path)) {
        return -1;
    } else {
        native = host_file_system().native_path(redirect.path);
        flags |= redirect.kind == Redirect::Kind::append ? O_APPEND : O_TRUNC;
    }
    int fd;
    do {
        fd = ::open(native.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd >= 0 ? fd : -2;
}

class RealProcesses final : public ProcessRunner {
  public:
    int spawn(std::string_view program, const std::vector<std::string>& argv,
              Search search) override {
        std::string native = find_program(program, search);
        if (native.empty()) return -1;
        return run_child(native, argv, -1, false);
    }

    int run_command(const CommandRequest& request) override {
        if (is_builtin(request.program)) return run_builtin(request);
        std::string native = find_program(request.program, request.search);
        if (native.empty()) {
            err_printf("Bad command or file name - %s\n", request.program.c_str());
            return -1;
        }
        int out_fd = open_output(request.output);
        if (out_fd == -2) {
            err_printf("File creation error - %s\n", request.output.path.c_str());
            return -1;
        }
        std::vector<std::string> words{request.program};
        words.insert(words.end(), request.args.begin(), request.args.end());
        int result = run_child(native, words, out_fd, request.private_files);
        if (out_fd >= 0) ::close(out_fd);
        return result;
    }
};

InstalledService<ProcessRunner> installed;
TerminalHandoff* handoff = nullptr;

}  // namespace

std::string child_path(std::string_view path) {
    return charset::locale_to_sjis(file_system().native_path(path));
}

ProcessRunner& processes() {
    static RealProcesses real;
    return installed.get(real);
}

long own_process_id() {
    return static_cast<long>(::getpid());
}

bool stop_running_child() {
    pid_t pid = static_cast<pid_t>(running_child);
    if (pid <= 0) return false;
    ::kill(pid, SIGTERM);
    int status;
    for (int step = 0; step < kStopGraceSteps; ++step) {
        pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR)) {
            running_child = 0;
            return true;
        }
        struct timespec pause = {0, kStopStepNs};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    running_child = 0;
    return true;
}

void set_child_break(ChildBreak rule) {
    child_break = rule;
}

ProcessRunner* install_processes(ProcessRunner* p) {
    return installed.install(p);
}

void install_terminal_handoff(TerminalHandoff* h) {
    handoff = h;
}
TerminalHandoff* terminal_handoff() {
    return handoff;
}

}  // namespace platform
