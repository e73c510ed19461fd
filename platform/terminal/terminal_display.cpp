#include "platform/terminal/terminal_display.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/os/charset.h"
#include "platform/pc98/pc98_console.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminal_keyboard.h"

namespace platform {

namespace {

bool starts_with(const char* s, const char* prefix) {
    return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

void run_query(terminal::Probe& probe) {
    terminal_keyboard().query(probe);
}

}  // namespace

TerminalDisplay& terminal_display() {
    static TerminalDisplay display;
    return display;
}

TerminalFeatures detect_terminal_features() {
    TerminalFeatures f;
    const char* term = std::getenv("TERM");
    const char* colorterm = std::getenv("COLORTERM");
    const bool linux_console = starts_with(term, "linux");
    if (colorterm != nullptr &&
        (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
        f.colours = TerminalFeatures::Colours::direct;
    } else if (linux_console) {
        f.colours = TerminalFeatures::Colours::palette16;
    } else if (term != nullptr &&
               (std::strstr(term, "direct") != nullptr || starts_with(term, "xterm-kitty") ||
                starts_with(term, "foot") || starts_with(term, "alacritty") ||
                starts_with(term, "wezterm") || starts_with(term, "xterm-ghostty"))) {
        f.colours = TerminalFeatures::Colours::direct;
    } else {
        f.colours = TerminalFeatures::Colours::palette256;
    }
    f.utf8 = !charset::locale_is_sjis();
    const terminal::Probe& probe = terminal::probe();
    f.ambiguous_width = probe.ambiguous_width;
    f.wide_width = probe.wide_width;
    f.synchronized = probe.synchronized;
    // The eighth blocks are themselves of ambiguous width, and a console font lacks them.
    f.edges = f.utf8 && probe.ambiguous_width == 1 && !linux_console;
    terminal::size(f.rows, f.columns);
    return f;
}

void TerminalDisplay::configure() {
    renderer_.set_features(detect_terminal_features());
    configured_ = true;
}

void configure_keyboard() {
    const char* term = std::getenv("TERM");
    KeyDecoder::Options options;
    options.text = charset::locale_is_sjis() ? KeyDecoder::Text::sjis : KeyDecoder::Text::utf8;
    options.f11_f12_are_shifted = starts_with(term, "linux") || starts_with(term, "rxvt");
    options.esc_delay_ms = KeyDecoder::esc_delay_from(std::getenv("ESCDELAY"));
    std::uint8_t status = 0;
    ShiftState::Source source = ShiftState::Source::stand_in;
    if (terminal::probe().kitty) {
        source = ShiftState::Source::kitty;
    } else if (terminal::console_shift_status(status)) {
        source = ShiftState::Source::console;
    }
    terminal_keyboard().configure(options, source);
}

void TerminalDisplay::present() {
    if (!enabled_) return;
    if (!terminal::taken()) {
        terminal::take(run_query);
        if (!configured_) {
            configure();
            configure_keyboard();
        }
        renderer_.invalidate();
        pc98_console().set_pass_through(false);  // the screen is up: printing shows there
    }
    if (terminal::take_redraw_request()) configure();
    compositor_.compose(text_vram(), graphics(), frame_);
    frame_.cursor_row = row_;
    frame_.cursor_column = column_;
    const std::string& bytes = renderer_.render(frame_);
    if (!bytes.empty()) terminal::write_all(bytes);
}

}  // namespace platform
