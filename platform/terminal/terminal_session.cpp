#include "platform/terminal/terminal_session.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/os/charset.h"
#include "platform/os/environment.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/pc98/pc98_console.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keyboard.h"

namespace platform {

namespace {

volatile sig_atomic_t active = 0;

// Standard error while the screen is up: held until the terminal is given back.
void error_to_terminal(std::string_view sjis) {
    terminal::hold_error_text(charset::sjis_to_locale(sjis));
}

class Handoff final : public TerminalHandoff {
  public:
    void before_child() override {
        if (!active) return;
        display().present();  // what the program printed for the wait ("Just Moment...")
        terminal::give_back();
    }
    void after_child() override {
        if (!active) return;
        terminal_keyboard().after_child();
        terminal_display().invalidate();
        display().present();
    }
    int child_output() override {
        const int fd = terminal::screen_descriptor();
        return active && terminal_display().enabled() && fd != STDOUT_FILENO ? fd : -1;
    }
};

Handoff handoff;

void end_session_cleanup() {
    end_terminal_session();
}

}  // namespace

void start_terminal_session() {
    if (active) return;
    active = 1;
    Pc98Console& con = pc98_console();
    con.reset();
    con.set_pass_through(true);
    con.set_error_sink(error_to_terminal);
    install_console(&con);

    install_keyboard(&terminal_keyboard());
    if (terminal::output_is_terminal()) {
        terminal_display().set_enabled(true);
        install_display(&terminal_display());
    } else {
        configure_keyboard();
        if (terminal::input_is_terminal()) terminal::take(nullptr);
    }
    install_terminal_handoff(&handoff);
    terminal::install_signal_handlers();
    add_exit_cleanup(end_session_cleanup);
    static bool at_exit = false;
    if (!at_exit) {
        at_exit = true;
        std::atexit(end_session_cleanup);
    }
}

void end_terminal_session() {
    if (!active) return;
    active = 0;
    terminal_display().set_enabled(false);
    terminal::give_back();
}

bool terminal_session_active() {
    return active;
}

bool terminal_shows_colour() {
    const std::optional<std::string> term = environment().get("TERM");
    const std::optional<std::string> no_color = environment().get("NO_COLOR");
    return terminal_has_colour(term ? term->c_str() : nullptr,
                               no_color ? no_color->c_str() : nullptr);
}

}  // namespace platform
