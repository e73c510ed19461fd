#include "platform/terminal/terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform::terminal {

namespace {

constexpr int kIn = STDIN_FILENO, kErr = STDERR_FILENO;
constexpr int kNotLookedFor = -2;

// Where the screen goes: standard output when it is a terminal, else the controlling
// terminal (standard output may be redirected, as full-screen programs allow); -1 when
// there is none.  Found once, outside any signal handler.
volatile sig_atomic_t screen_fd = kNotLookedFor;

int open_terminal(const char* path) {
    int fd;
    do {
        fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 && ::isatty(fd) != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int find_screen() {
    if (::isatty(STDOUT_FILENO) == 1) return STDOUT_FILENO;
    int fd = open_terminal("/dev/tty");
    if (fd < 0 && ::isatty(kIn) == 1) {
        const char* name = ::ttyname(kIn);
        if (name != nullptr) fd = open_terminal(name);
    }
    return fd;
}

int screen() {
    if (screen_fd == kNotLookedFor) screen_fd = find_screen();
    return screen_fd;
}

struct termios original;
volatile sig_atomic_t have_original = 0;
volatile sig_atomic_t is_taken = 0;
volatile sig_atomic_t screen_taken = 0;  // the alternate screen is ours
volatile sig_atomic_t kitty_on = 0;
volatile sig_atomic_t redraw = 0;
volatile sig_atomic_t stopped_while_taken = 0;
bool probed = false;
Probe result;
bool clears_on_leaving = false;  // a console without an alternate screen
bool dumb = false;               // TERM=dumb

// Held standard error text, written after the terminal is given back.
char held[4096];
volatile sig_atomic_t held_length = 0;

void write_raw(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                struct pollfd p = {fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void write_text(const char* text) {
    if (screen_fd >= 0) write_raw(screen_fd, text, std::strlen(text));
}

void enter_raw_mode() {
    if (!have_original) return;
    struct termios raw = original;
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    raw.c_lflag |= ISIG;  // Ctrl-C stays the break
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(kIn, TCSANOW, &raw);
}

// The kitty flags are pushed once the alternate screen is up and popped before it goes,
// so that the shell never sees them.
void enter_screen() {
    if (!output_is_terminal() || dumb) return;
    write_text("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[r\x1b[?6l\x1b[?7h\x1b[4l");
    screen_taken = 1;
    if (kitty_on) write_text("\x1b[>27u\x1b[?1004h");
}

void leave_screen() {
    if (!screen_taken) return;
    if (kitty_on) write_text("\x1b[<u\x1b[?1004l");
    write_text("\x1b[0m\x1b[?2026l");
    if (clears_on_leaving) write_text("\x1b[H\x1b[2J");
    write_text("\x1b[?25h\x1b[?1049l");
    screen_taken = 0;
}

void write_held_errors() {
    const sig_atomic_t n = held_length;
    if (n > 0) {
        write_raw(kErr, held, static_cast<std::size_t>(n));
        held_length = 0;
    }
}

// Fatal signals that nobody handles: give the terminal back, then die of the signal.
void on_fatal(int number) {
    const int saved = errno;
    give_back();
    ::signal(number, SIG_DFL);
    ::raise(number);
    errno = saved;
}

void on_continue(int) {
    const int saved = errno;
    if (stopped_while_taken) {
        stopped_while_taken = 0;
        if (input_is_terminal() && have_original) enter_raw_mode();
        enter_screen();
        is_taken = 1;
    } else if (is_taken) {
        enter_raw_mode();  // whoever had us stopped may have changed the modes
    }
    redraw = 1;
    errno = saved;
}

void on_stop(int number) {
    const int saved = errno;
    if (is_taken) {
        stopped_while_taken = 1;
        give_back();
    }
    ::signal(number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(number);
    // Here again after SIGCONT, or at once where the stop was not allowed (a process
    // group without a job-control shell): either way the terminal is ours again.
    on_continue(SIGCONT);
    struct sigaction sa {};
    sa.sa_handler = on_stop;
    sigemptyset(&sa.sa_mask);
    ::sigaction(number, &sa, nullptr);
    errno = saved;
}

void on_resize(int) {
    redraw = 1;
}

}  // namespace

bool input_is_terminal() {
    return ::isatty(kIn) == 1;
}
bool output_is_terminal() {
    return screen() >= 0;
}

int screen_descriptor() {
    return screen();
}
bool error_is_terminal() {
    return ::isatty(kErr) == 1;
}

void take(Query query) {
    if (is_taken) return;
    if (input_is_terminal()) {
        if (!have_original && ::tcgetattr(kIn, &original) == 0) have_original = 1;
        enter_raw_mode();
    }
    is_taken = 1;
    if (!output_is_terminal()) return;
    if (!probed) {
        probed = true;
        const char* term = ::getenv("TERM");
        clears_on_leaving = term != nullptr && std::strncmp(term, "linux", 5) == 0;
        // A dumb terminal understands no sequence: neither screens nor queries.
        dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
        if (dumb) return;
        kitty_on = 0;
        write_text("\x1b[?1049h\x1b[?25l");
        screen_taken = 1;
        if (input_is_terminal() && query != nullptr) query(result);
        if (result.kitty) {
            kitty_on = 1;
            write_text("\x1b[>27u\x1b[?1004h");
        }
        write_text("\x1b[0m\x1b[H\x1b[2J");
        return;
    }
    enter_screen();
}

void give_back() {
    if (!is_taken) {
        write_held_errors();
        return;
    }
    leave_screen();
    if (have_original) ::tcsetattr(kIn, TCSANOW, &original);
    is_taken = 0;
    write_held_errors();
}

bool taken() {
    return is_taken;
}
const Probe& probe() {
    return result;
}

void write_all(std::string_view bytes) {
    if (screen() >= 0) write_raw(screen_fd, bytes.data(), bytes.size());
}

int read_input(char* buffer, int size, int timeout_ms) {
    struct pollfd p = {kIn, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    const ssize_t n = ::read(kIn, buffer, static_cast<std::size_t>(size));
    if (n < 0) return errno == EINTR || errno == EAGAIN ? 0 : -1;
    if (n == 0) return -1;
    return static_cast<int>(n);
}

void size(int& rows, int& columns) {
    struct winsize ws {};
    if (screen() >= 0 && ::ioctl(screen_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
        ws.ws_col > 0) {
        rows = ws.ws_row;
        columns = ws.ws_col;
        return;
    }
    rows = 25;
    columns = 80;
}

void request_redraw() {
    redraw = 1;
}

bool take_redraw_request() {
    if (!redraw) return false;
    redraw = 0;
    return true;
}

void hold_error_text(std::string_view text) {
    if (!(is_taken && screen_taken) || !error_is_terminal()) {
        write_raw(kErr, text.data(), text.size());
        return;
    }
    std::size_t room = sizeof held - static_cast<std::size_t>(held_length);
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(held + held_length, text.data(), n);
    held_length = static_cast<sig_atomic_t>(held_length + static_cast<sig_atomic_t>(n));
}

bool console_shift_status(std::uint8_t& status) {
    char arg = TIOCL_GETSHIFTSTATE;
    if (::ioctl(kIn, TIOCLINUX, &arg) != 0) return false;
    const auto state = static_cast<unsigned char>(arg);
    status = 0;
    if (state & ((1 << KG_SHIFT) | (1 << KG_SHIFTL) | (1 << KG_SHIFTR))) status |= 0x01;
    if (state & ((1 << KG_CTRL) | (1 << KG_CTRLL) | (1 << KG_CTRLR))) status |= 0x10;
    if (state & (1 << KG_ALT)) status |= 0x08;
    char leds = 0;
    if (::ioctl(kIn, KDGKBLED, &leds) == 0 && (leds & LED_CAP)) status |= 0x02;
    return true;
}

void install_signal_handlers() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_resize;
    sa.sa_flags = 0;  // poll() comes back with EINTR, so the redraw is not delayed
    ::sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = on_continue;
    ::sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = on_stop;
    struct sigaction old {};
    ::sigaction(SIGTSTP, nullptr, &old);
    if (old.sa_handler == SIG_DFL) ::sigaction(SIGTSTP, &sa, nullptr);
    // Every signal whose default ends the process and that nobody handles yet.
    sa.sa_handler = on_fatal;
    sa.sa_flags = SA_RESETHAND;
    for (int number :
         {SIGINT, SIGTERM, SIGHUP, SIGABRT, SIGSEGV, SIGILL, SIGQUIT, SIGBUS, SIGFPE, SIGTRAP,
          SIGSYS, SIGXCPU, SIGXFSZ, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF}) {
        struct sigaction present {};
        ::sigaction(number, nullptr, &present);
        if (present.sa_handler == SIG_DFL) ::sigaction(number, &sa, nullptr);
    }
}

}  // namespace platform::terminal
