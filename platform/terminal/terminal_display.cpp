#include "platform/terminal/terminal_display.h"

#include <cstdio>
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

bool ends_with(const char* s, const char* suffix) {
    const std::size_t n = std::strlen(s), m = std::strlen(suffix);
    return n >= m && std::strcmp(s + n - m, suffix) == 0;
}

bool is_dumb(const char* term) {
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

constexpr const char* kNoticeSize = "この画面には 80x25 の大きさが要ります。";
constexpr const char* kNoticeNow = "今は %dx%d です。ウィンドウを広げて下さい。";
constexpr const char* kNoticeDumb = "TERM=dumb の端末には画面を出せません。";
constexpr const char* kNoticeBreak = "Ctrl-C で終了します。";

// The cells a Shift-JIS line takes: two for a double-byte character, one for any other.
int cells_of(const std::string& sjis) {
    int n = 0;
    for (std::size_t i = 0; i < sjis.size(); ++i, ++n) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) {
            ++i;
            ++n;
        }
    }
    return n;
}

// The iconv name of the terminal's codeset: "CP932", "UTF-8" or another (EUC-JP-MS ...).
std::string screen_codeset() {
    if (charset::locale_is_sjis()) return "CP932";
    return charset::locale_codeset() == "CP932" ? "UTF-8" : charset::locale_codeset();
}

void run_query(terminal::Probe& probe) {
    terminal_keyboard().query(probe);
}

}  // namespace

TerminalDisplay& terminal_display() {
    static TerminalDisplay display;
    return display;
}

bool terminal_has_colour(const char* term, const char* no_color) {
    if (no_color != nullptr && *no_color != '\0') return false;
    if (term == nullptr) return true;
    if (is_dumb(term) || ends_with(term, "-m") || ends_with(term, "-mono") ||
        std::strstr(term, "-m-") != nullptr) {
        return false;
    }
    // vt52, vt100, vt102, vt220 ... and their variants (vt100-am)
    return !(term[0] == 'v' && term[1] == 't' && term[2] >= '0' && term[2] <= '9');
}

std::vector<std::string> notice_lines(int rows, int columns, bool dumb) {
    std::vector<std::string> lines = {kNoticeSize};
    if (dumb) {
        lines.emplace_back(kNoticeDumb);
    } else {
        char now[128];
        std::snprintf(now, sizeof now, kNoticeNow, columns, rows);
        lines.emplace_back(now);
    }
    lines.emplace_back(kNoticeBreak);
    return lines;
}

TerminalFeatures detect_terminal_features() {
    TerminalFeatures f;
    const char* term = std::getenv("TERM");
    const char* colorterm = std::getenv("COLORTERM");
    const bool linux_console = starts_with(term, "linux");
    f.dumb = is_dumb(term);
    if (!terminal_has_colour(term, std::getenv("NO_COLOR"))) {
        f.colours = TerminalFeatures::Colours::none;
    } else if (colorterm != nullptr &&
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
    // The locale's codeset: Shift-JIS as it is, UTF-8, or any other that iconv converts to.
    const std::string codeset = screen_codeset();
    f.utf8 = codeset == "UTF-8";
    if (!f.utf8) f.codeset = codeset;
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

// The notice, centred in the window, once for each size; on a dumb terminal plain lines.
void TerminalDisplay::show_notice() {
    const TerminalFeatures& f = renderer_.features();
    if (notice_shown_ && notice_rows_ == f.rows && notice_columns_ == f.columns) return;
    notice_shown_ = true;
    notice_rows_ = f.rows;
    notice_columns_ = f.columns;
    const std::vector<std::string> lines = notice_lines(f.rows, f.columns, f.dumb);
    std::string out = f.dumb ? "\r\n" : "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    const int top = (f.rows - static_cast<int>(lines.size())) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int width = cells_of(lines[i]);
        const int left = f.columns > width ? (f.columns - width) / 2 : 0;
        if (f.dumb) {
            out += std::string(static_cast<std::size_t>(left), ' ');
        } else {
            char move[32];
            std::snprintf(move, sizeof move, "\x1b[%d;%dH",
                          (top > 0 ? top : 0) + 1 + static_cast<int>(i), left + 1);
            out += move;
        }
        out += f.utf8 ? charset::sjis_to_utf8(lines[i])
                      : charset::sjis_to_codeset(lines[i], f.codeset);
        if (f.dumb) out += "\r\n";
    }
    terminal::write_all(out);
}

void configure_keyboard() {
    const char* term = std::getenv("TERM");
    KeyDecoder::Options options;
    options.codeset = screen_codeset();
    options.text = options.codeset == "CP932"   ? KeyDecoder::Text::sjis
                   : options.codeset == "UTF-8" ? KeyDecoder::Text::utf8
                                                : KeyDecoder::Text::codeset;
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
    const TerminalFeatures& f = renderer_.features();
    if (f.dumb || f.rows < kTextRows || f.columns < kTextColumns) {
        show_notice();
        return;
    }
    if (notice_shown_) {
        notice_shown_ = false;
        renderer_.invalidate();
    }
    compositor_.compose(text_vram(), graphics(), frame_);
    frame_.cursor_row = row_;
    frame_.cursor_column = column_;
    const std::string& bytes = renderer_.render(frame_);
    if (!bytes.empty()) terminal::write_all(bytes);
}

}  // namespace platform
