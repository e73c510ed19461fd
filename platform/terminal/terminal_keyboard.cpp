#include "platform/terminal/terminal_keyboard.h"

#include <signal.h>

#include <cstdint>

#include "platform/os/charset.h"
#include "platform/os/clock.h"
#include "platform/pc98/display.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/terminal/terminal_display.h"

namespace platform {

namespace {

// The timeouts of the decoder and the shift state run on the platform's clock, so a fake
// clock moves them too.
std::uint64_t now_ms() {
    return clock().monotonic_ms();
}

constexpr int kReplyWaitMs = 500;
// Ctrl-L draws the whole screen again, as full-screen programs do; no program sees it.
constexpr std::uint16_t kRedrawKey = keys::character(0x0C);
constexpr int kModeSynchronized = 2026;

}  // namespace

TerminalKeyboard& terminal_keyboard() {
    static TerminalKeyboard keyboard;
    return keyboard;
}

void TerminalKeyboard::configure(const KeyDecoder::Options& options, ShiftState::Source source) {
    decoder_.set_options(options);
    shift_.set_source(source);
}

void TerminalKeyboard::take_events() {
    InputEvent e;
    while (decoder_.next(e)) {
        switch (e.kind) {
            case InputEvent::Kind::key: {
                std::uint16_t code = e.code;
                if (code == kRedrawKey) {
                    terminal::request_redraw();
                    break;
                }
                // Nobody sees the screen while the notice stands in for it.
                if (terminal_display().notice_shown()) break;
                if (shift_.on_key(code, e.modifiers, e.modifiers_known, now_ms())) {
                    keys_.push_back(code);
                }
                break;
            }
            case InputEvent::Kind::modifier_key:
                shift_.on_modifier(e);
                break;
            case InputEvent::Kind::focus:
                if (!e.pressed) shift_.on_focus_lost();
                break;
            case InputEvent::Kind::signal:
                ::raise(e.value);
                break;
            case InputEvent::Kind::cursor_report:
                if (probe_ != nullptr) {
                    // The probe characters were written in the first column.
                    const int width = e.column - 1;
                    if (reports_ == 0) probe_->ambiguous_width = width == 2 ? 2 : 1;
                    if (reports_ == 1) probe_->wide_width = width == 1 ? 1 : 2;
                    ++reports_;
                }
                break;
            case InputEvent::Kind::keyboard_flags:
                if (probe_ != nullptr) probe_->kitty = true;
                break;
            case InputEvent::Kind::mode_report:
                if (probe_ != nullptr && e.value == kModeSynchronized) {
                    probe_->synchronized = e.state == 1 || e.state == 2;
                }
                break;
            case InputEvent::Kind::device_attributes:
                if (probe_ != nullptr) probe_->answered = true;
                replies_done_ = true;
                break;
        }
    }
}

void TerminalKeyboard::pump(int timeout_ms) {
    char buffer[512];
    int n = terminal::read_input(buffer, sizeof buffer, timeout_ms);
    if (n < 0) {
        end_of_input_ = true;
    }
    while (n > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), now_ms());
        n = terminal::read_input(buffer, sizeof buffer, 0);
        if (n < 0) end_of_input_ = true;
    }
    decoder_.expire(now_ms());
    take_events();
}

int TerminalKeyboard::wait_limit(int longest) const {
    const std::uint64_t now = now_ms();
    constexpr std::uint64_t kNone = ~std::uint64_t{0};
    std::uint64_t limit = longest < 0 ? kNone : now + static_cast<std::uint64_t>(longest);
    const std::uint64_t esc = decoder_.deadline();
    if (esc != 0 && esc < limit) limit = esc;
    const std::uint64_t flash = shift_.next_change(now);
    if (flash != 0 && flash < limit) limit = flash;
    if (limit == kNone) return -1;
    if (limit <= now) return 0;
    const std::uint64_t wait = limit - now;
    return wait > static_cast<std::uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(wait);
}

void TerminalKeyboard::query(terminal::Probe& probe) {
    probe_ = &probe;
    reports_ = 0;
    replies_done_ = false;
    decoder_.expect_cursor_report(true);
    // An ambiguous-width character and a wide one, each followed by a cursor report; then
    // the kitty flags, the synchronized-update mode and, last, the device attributes,
    // which every terminal answers.
    terminal::write_all("\x1b[H" + charset::sjis_to_locale("\x81\x9B") + "\x1b[6n\r" +
                        charset::sjis_to_locale("\x82\xA0") + "\x1b[6n");
    terminal::write_all("\x1b[?u\x1b[?2026$p\x1b[c");
    const std::uint64_t give_up = now_ms() + kReplyWaitMs;
    while (!replies_done_ && !end_of_input_) {
        const std::uint64_t now = now_ms();
        if (now >= give_up) break;
        pump(static_cast<int>(give_up - now));
    }
    decoder_.expect_cursor_report(false);
    probe_ = nullptr;
}

void TerminalKeyboard::initialise() {
    pump(0);
    keys_.clear();
}

std::uint16_t TerminalKeyboard::read_key() {
    while (true) {
        display().present();
        if (!keys_.empty()) break;
        if (end_of_input_) return keys::kEsc;
        const std::uint64_t esc = decoder_.deadline();
        pump(esc != 0 ? wait_limit(1000) : -1);
    }
    const std::uint16_t code = keys_.front();
    keys_.pop_front();
    return code;
}

bool TerminalKeyboard::key_waiting() {
    int longest = allowed_wait_ms_;
    allowed_wait_ms_ = kIdleWaitMs;
    display().present();
    pump(0);
    if (!keys_.empty() || end_of_input_) return true;
    // The Linux console tells its shift state only when asked: that poll stays, there only.
    if (shift_.source() == ShiftState::Source::console &&
        (longest < 0 || longest > kConsoleWaitMs)) {
        longest = kConsoleWaitMs;
    }
    pump(wait_limit(longest));
    return !keys_.empty() || end_of_input_;
}

bool TerminalKeyboard::attached() {
    return terminal::input_is_terminal();
}

std::uint8_t TerminalKeyboard::shift_status() {
    pump(0);
    if (shift_.source() == ShiftState::Source::console) {
        std::uint8_t status = 0;
        if (terminal::console_shift_status(status)) shift_.set_console_status(status);
    }
    return shift_.status(now_ms());
}

}  // namespace platform
