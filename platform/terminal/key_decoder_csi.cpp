// The CSI sequences: the function keys and their modifier parameter, the "~" keys, the
// arrows and the terminal's replies (the kitty protocol's "u" forms: key_decoder_kitty.cpp).
#include "platform/pc98/pc98_keys.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

void KeyDecoder::tilde_key(int number, std::uint8_t modifiers, bool known) {
    const bool ctrl = modifiers & modifier::kCtrl;
    switch (number) {
        case 1:
        case 7:
            key(keys::kHomeClear, modifiers, known);
            return;
        case 2:
            key(ctrl ? keys::kCtrlXfer : keys::kXfer, modifiers, known);
            return;
        case 3:
            key(keys::kDel, modifiers, known);
            return;
        case 4:
        case 8:
            key(ctrl ? keys::kCtrlKey31 : keys::kKey31, modifiers, known);
            return;
        case 5:
            key(keys::kRollUp, modifiers, known);
            return;
        case 6:
            key(keys::kRollDown, modifiers, known);
            return;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            function(number - 10, modifiers, known);
            return;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            function(number - 11, modifiers, known);
            return;
        case 23:
        case 24:
            if (options_.f11_f12_are_shifted) {
                function(number - 22, static_cast<std::uint8_t>(modifiers | modifier::kShift),
                         known);
            } else {
                key(number == 23 ? keys::kVf1 : keys::kVf2, modifiers, known);
            }
            return;
        case 25:
        case 26:
            function(number - 22, static_cast<std::uint8_t>(modifiers | modifier::kShift), known);
            return;
        case 28:
        case 29:
            function(number - 23, static_cast<std::uint8_t>(modifiers | modifier::kShift), known);
            return;
        case 31:
        case 32:
        case 33:
        case 34:
            function(number - 24, static_cast<std::uint8_t>(modifiers | modifier::kShift), known);
            return;
        default:
            return;  // bracketed paste marks, keys this keyboard has not
    }
}

bool KeyDecoder::letter_key(unsigned char final, std::uint8_t modifiers, bool known) {
    const bool ctrl = modifiers & modifier::kCtrl;
    switch (final) {
        case 'A':
            key(keys::kUp, modifiers, known);
            return true;
        case 'B':
            key(keys::kDown, modifiers, known);
            return true;
        case 'C':
            key(keys::kRight, modifiers, known);
            return true;
        case 'D':
            key(keys::kLeft, modifiers, known);
            return true;
        case 'H':
            key(keys::kHomeClear, modifiers, known);
            return true;
        case 'F':
            key(ctrl ? keys::kCtrlKey31 : keys::kKey31, modifiers, known);
            return true;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            function(final - 'P' + 1, modifiers, known);
            return true;
        case 'Z':
            key(keys::kTab, static_cast<std::uint8_t>(modifiers | modifier::kShift), known);
            return true;
        case 'E':
            return true;  // the keypad's middle key: nothing
        default:
            return false;
    }
}

void KeyDecoder::dispatch_csi(unsigned char final) {
    parse_parameters();
    if (prefix_ == '?') {
        InputEvent e;
        if (final == 'u') {
            e.kind = InputEvent::Kind::keyboard_flags;
            e.value = parameter(0, 0, 0);
            events_.push_back(e);
        } else if (final == 'c') {
            e.kind = InputEvent::Kind::device_attributes;
            e.value = parameter(0, 0, 0);
            events_.push_back(e);
        } else if (final == 'y' && intermediate_ == '$') {
            e.kind = InputEvent::Kind::mode_report;
            e.value = parameter(0, 0, 0);
            e.state = parameter(1, 0, 0);
            events_.push_back(e);
        }
        return;
    }
    if (prefix_ != 0) return;  // secondary attributes and the like: not keys

    const int event_type = parameter(1, 1, 1);
    if (event_type == 3) {
        // A release: only a modifier's release matters.
        if (final == 'u') dispatch_kitty();
        return;
    }
    const int m = parameter(1, 0, 1);
    const auto modifiers = static_cast<std::uint8_t>(m >= 1 ? (m - 1) & 0xFF : 0);
    const bool known = false;  // a legacy form tells Shift, Alt and Ctrl at most

    switch (final) {
        case 'u':
            dispatch_kitty();
            return;
        case '~':
            if (parameter(0, 0, 0) == 27 && field_count_ >= 3) {
                // xterm's modifyOtherKeys form: CSI 27 ; m ; code ~
                const int code = parameter(2, 0, 0);
                if (code > 0 && code < 0x80) character(static_cast<unsigned char>(code), modifiers);
                return;
            }
            tilde_key(parameter(0, 0, 0), modifiers, known);
            return;
        case '$':
            tilde_key(parameter(0, 0, 0), static_cast<std::uint8_t>(modifiers | modifier::kShift),
                      false);
            return;
        case '^':
            tilde_key(parameter(0, 0, 0), static_cast<std::uint8_t>(modifiers | modifier::kCtrl),
                      false);
            return;
        case '@':
            tilde_key(parameter(0, 0, 0),
                      static_cast<std::uint8_t>(modifiers | modifier::kCtrl | modifier::kShift),
                      false);
            return;
        case 'R':
            if (expect_cursor_report_) {
                InputEvent e;
                e.kind = InputEvent::Kind::cursor_report;
                e.row = parameter(0, 0, 1);
                e.column = parameter(1, 0, 1);
                events_.push_back(e);
                return;
            }
            break;
        case 'I':
        case 'O':
            if (field_count_ == 0) {
                InputEvent e;
                e.kind = InputEvent::Kind::focus;
                e.pressed = final == 'I';
                events_.push_back(e);
                return;
            }
            return;
        case 'a':
        case 'b':
        case 'c':
        case 'd':
            // rxvt's shifted arrows.
            letter_key(static_cast<unsigned char>(final - 'a' + 'A'), modifier::kShift, false);
            return;
        default:
            break;
    }
    letter_key(final, modifiers, known);
}

}  // namespace platform
