#include "platform/terminal/key_decoder.h"

#include "platform/os/charset.h"
#include "platform/os/input_charset.h"
#include "platform/os/sjis.h"
#include "platform/pc98/pc98_keys.h"

namespace platform {

namespace {

constexpr std::size_t kMaxSequence = 64;

// kitty's numbers for keys without a character.
constexpr int kKittyEscape = 27, kKittyEnter = 13, kKittyTab = 9, kKittyBackspace = 127;
constexpr int kKittyCapsLock = 57358;
constexpr int kKittyF13 = 57376, kKittyF35 = 57398;
constexpr int kKittyKp0 = 57399, kKittyKp9 = 57408;
constexpr int kKittyKpEnter = 57414;
constexpr int kKittyLeftShift = 57441, kKittyRightMeta = 57452;
constexpr int kKittyIsoLevel5 = 57454;

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void KeyDecoder::clear() {
    events_.clear();
    state_ = State::ground;
    sequence_.clear();
    utf8_.clear();
    utf8_left_ = 0;
    sjis_lead_ = 0;
    codeset_bytes_.clear();
}

bool KeyDecoder::next(InputEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

std::uint64_t KeyDecoder::esc_delay_from(const char* escdelay) {
    if (escdelay == nullptr || *escdelay == '\0') return kDefaultEscDelayMs;
    std::uint64_t ms = 0;
    for (const char* p = escdelay; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return kDefaultEscDelayMs;
        ms = ms * 10 + static_cast<std::uint64_t>(*p - '0');
        if (ms > kLongestEscDelayMs) return kDefaultEscDelayMs;
    }
    return ms;
}

std::uint64_t KeyDecoder::deadline() const {
    switch (state_) {
        case State::escape:
        case State::csi:
        case State::csi_skip:
        case State::ss3:
        case State::linux_function:
            return last_byte_ms_ + options_.esc_delay_ms;
        default:
            return 0;
    }
}

void KeyDecoder::expire(std::uint64_t now_ms) {
    const std::uint64_t at = deadline();
    if (at == 0 || now_ms < at) return;
    // A lone ESC is the key; a sequence cut short is dropped with it.
    if (state_ == State::escape) key(keys::kEsc);
    state_ = State::ground;
    sequence_.clear();
}

void KeyDecoder::feed(std::string_view bytes, std::uint64_t now_ms) {
    if (bytes.empty()) return;
    // A sequence that stalled longer than the timeout is over before these bytes.
    expire(now_ms);
    for (char c : bytes)
        byte(static_cast<unsigned char>(c));
    last_byte_ms_ = now_ms;
}

void KeyDecoder::key(std::uint16_t code, std::uint8_t modifiers, bool known) {
    InputEvent e;
    e.kind = InputEvent::Kind::key;
    e.code = code;
    e.modifiers = modifiers;
    e.modifiers_known = known;
    events_.push_back(e);
}

void KeyDecoder::character(unsigned char c, std::uint8_t modifiers, bool known) {
    switch (c) {
        case '\r':
        case '\n':
            key(keys::kReturn, modifiers, known);
            return;
        case 0x7F:
        case '\b':
            key(keys::kBackspace, modifiers, known);
            return;
        case '\t':
            key(keys::kTab, modifiers, known);
            return;
        case 0x1B:
            key(keys::kEsc, modifiers, known);
            return;
        case 0x00:
            return;  // Ctrl+Space: nothing on this keyboard
        default:
            key(keys::character(c), modifiers, known);
    }
}

void KeyDecoder::function(int n, std::uint8_t modifiers, bool known) {
    if (n < 1 || n > 10) return;
    std::uint16_t code = keys::function_key(n);
    if (modifiers & modifier::kShift) {
        code = keys::shift_function_key(n);
    } else if (modifiers & modifier::kCtrl) {
        code = keys::ctrl_function_key(n);
    }
    key(code, modifiers, known);
}

void KeyDecoder::text_char(std::string_view utf8) {
    std::string sjis;
    if (!typed_char_to_sjis(utf8, sjis)) return;  // no CP932 form: no key
    for (char c : sjis)
        character(static_cast<unsigned char>(c));
}

// One byte of text in the codeset of the options: a character is taken once it is whole.
// No codeset iconv knows has characters of more than four bytes, so a start that has not
// become one by then is broken; so is one that an ASCII byte does not complete.
void KeyDecoder::codeset_byte(unsigned char c) {
    constexpr std::size_t kLongestCharacter = 4;
    codeset_bytes_ += static_cast<char>(c);
    std::string utf8;
    const std::size_t taken =
        charset::convert_prefix(codeset_bytes_, options_.codeset, "UTF-8", utf8);
    if (taken > 0) {
        codeset_bytes_.erase(0, taken);
        for (std::size_t at = 0; at < utf8.size();) {
            const auto lead = static_cast<unsigned char>(utf8[at]);
            const std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            text_char(std::string_view(utf8).substr(at, n));
            at += n;
        }
    } else if (c < 0x80 || codeset_bytes_.size() >= kLongestCharacter) {
        codeset_bytes_.clear();
        state_ = State::ground;
        if (c < 0x80) ground(c);  // read afresh
        return;
    }
    state_ = codeset_bytes_.empty() ? State::ground : State::codeset_rest;
}

void KeyDecoder::byte(unsigned char c) {
    switch (state_) {
        case State::ground:
            ground(c);
            return;
        case State::utf8:
            if ((c & 0xC0) == 0x80) {
                utf8_ += static_cast<char>(c);
                if (--utf8_left_ == 0) {
                    state_ = State::ground;
                    text_char(utf8_);
                }
                return;
            }
            state_ = State::ground;  // a broken character: drop it, read c afresh
            ground(c);
            return;
        case State::codeset_rest:
            if (c == 0x1B) {  // a broken character: drop it
                codeset_bytes_.clear();
                state_ = State::escape;
                return;
            }
            codeset_byte(c);
            return;
        case State::sjis_trail:
            state_ = State::ground;
            if (sjis::is_trail_byte(c)) {
                if (sjis::is_lead_byte(sjis_lead_)) {
                    character(sjis_lead_);
                    character(c);
                } else {
                    // Lead bytes F0h-FCh: an IBM extension has a twin this system can hold.
                    const char pair[2] = {static_cast<char>(sjis_lead_), static_cast<char>(c)};
                    text_char(charset::sjis_to_utf8(std::string_view(pair, 2)));
                }
                return;
            }
            ground(c);
            return;
        case State::escape:
            if (c == '[') {
                state_ = State::csi;
                sequence_.clear();
            } else if (c == 'O') {
                state_ = State::ss3;
                sequence_.clear();
            } else if (c == 0x1B) {
                key(keys::kEsc);  // the first of two
            } else {
                // Alt+key: the key alone.
                state_ = State::ground;
                ground(c);
            }
            return;
        case State::csi:
            if (sequence_.empty() && c == '[') {
                state_ = State::linux_function;
                return;
            }
            if (c >= 0x20 && c <= 0x3F) {
                // rxvt ends shifted keys with '$' where others put '~'; a reply uses '$'
                // as an intermediate before its final byte.
                if (c == '$' && !(sequence_.size() > 0 && sequence_[0] == '?')) {
                    state_ = State::ground;
                    dispatch_csi(c);
                    return;
                }
                if (sequence_.size() >= kMaxSequence) {
                    state_ = State::csi_skip;  // not a sequence of ours: drop it to its end
                    return;
                }
                sequence_ += static_cast<char>(c);
                return;
            }
            if (c >= 0x40 && c <= 0x7E) {
                state_ = State::ground;
                dispatch_csi(c);
                return;
            }
            state_ = State::ground;  // a control byte inside: the sequence is broken
            ground(c);
            return;
        case State::csi_skip:
            if (c >= 0x20 && c <= 0x3F) return;
            state_ = State::ground;
            if (c < 0x20 || c > 0x7E) ground(c);  // a control byte ends it early
            return;
        case State::ss3:
            if (((c >= '0' && c <= '9') || c == ';') && sequence_.size() < 8) {
                // Old forms put the modifier here: SS3 2 P and SS3 1;2 P are Shift+F1.
                sequence_ += static_cast<char>(c);
                return;
            }
            state_ = State::ground;
            if (c >= 0x40 && c <= 0x7E) {
                dispatch_ss3(c);
                return;
            }
            ground(c);
            return;
        case State::linux_function:
            state_ = State::ground;
            if (c >= 'A' && c <= 'E') function(c - 'A' + 1, 0);
            return;
    }
}

void KeyDecoder::ground(unsigned char c) {
    if (c == 0x1B) {
        state_ = State::escape;
        return;
    }
    if (c < 0x80) {
        character(c);
        return;
    }
    if (options_.text == Text::codeset) {
        codeset_byte(c);
        return;
    }
    if (options_.text == Text::sjis) {
        if (sjis::is_lead_byte(c) || (c >= 0xF0 && c <= 0xFC)) {
            sjis_lead_ = c;
            state_ = State::sjis_trail;
        } else if (c >= 0xA1 && c <= 0xDF) {
            character(c);  // half-width katakana
        }
        return;
    }
    int more = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
    } else {
        return;  // not the start of a UTF-8 character
    }
    utf8_.assign(1, static_cast<char>(c));
    utf8_left_ = more;
    state_ = State::utf8;
}

void KeyDecoder::parse_parameters() {
    for (auto& field : fields_) {
        for (int& v : field)
            v = -1;
    }
    field_count_ = 0;
    prefix_ = 0;
    intermediate_ = 0;
    std::size_t i = 0;
    if (!sequence_.empty() && (sequence_[0] == '?' || sequence_[0] == '>' || sequence_[0] == '<' ||
                               sequence_[0] == '=')) {
        prefix_ = sequence_[0];
        i = 1;
    }
    std::size_t field = 0, sub = 0;
    bool any = false;
    for (; i < sequence_.size(); ++i) {
        const char c = sequence_[i];
        if (c >= '0' && c <= '9') {
            if (field < kFields && sub < kSubs) {
                int& v = fields_[field][sub];
                v = (v < 0 ? 0 : v) * 10 + (c - '0');
                if (v > 0x10FFFF) v = 0x10FFFF;
            }
            any = true;
        } else if (c == ';') {
            ++field;
            sub = 0;
            any = true;
        } else if (c == ':') {
            ++sub;
            any = true;
        } else if (c >= 0x20 && c <= 0x2F) {
            intermediate_ = c;
        }
    }
    field_count_ = any ? field + 1 : 0;
}

int KeyDecoder::parameter(std::size_t index, std::size_t sub, int fallback) const {
    if (index >= kFields || sub >= kSubs) return fallback;
    const int v = fields_[index][sub];
    return v < 0 ? fallback : v;
}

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

void KeyDecoder::dispatch_ss3(unsigned char final) {
    // SS3 M is the keypad's Enter; the other keypad forms give their characters.
    std::uint8_t modifiers = 0;
    if (!sequence_.empty()) {
        int m = 0;
        for (char c : sequence_)
            m = c == ';' ? 0 : m * 10 + (c - '0');
        if (m >= 2 && m <= 16) modifiers = static_cast<std::uint8_t>(m - 1);
    }
    if (final == 'M') {
        key(keys::kReturn, modifiers);
        return;
    }
    if (letter_key(final, modifiers, false)) return;
    if (final >= 'a' && final <= 'd') {
        // rxvt's arrows with Ctrl.
        letter_key(static_cast<unsigned char>(final - 'a' + 'A'),
                   static_cast<std::uint8_t>(modifiers | modifier::kCtrl), false);
        return;
    }
    static constexpr char kKeypad[] = "*+,-./0123456789";  // SS3 j .. SS3 y
    if (final >= 'j' && final <= 'y') {
        character(static_cast<unsigned char>(kKeypad[final - 'j']));
    } else if (final == 'X') {
        character('=');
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

void KeyDecoder::dispatch_kitty() {
    const int code = parameter(0, 0, 0);
    const int m = parameter(1, 0, 1);
    const auto modifiers = static_cast<std::uint8_t>(m >= 1 ? (m - 1) & 0xFF : 0);
    const int event_type = parameter(1, 1, 1);

    if ((code >= kKittyLeftShift && code <= kKittyIsoLevel5) || code == kKittyCapsLock) {
        InputEvent e;
        e.kind = InputEvent::Kind::modifier_key;
        e.modifiers = modifiers;
        e.modifiers_known = true;
        e.pressed = event_type != 3;
        e.value = code;
        if (code == kKittyCapsLock) {
            e.which = InputEvent::Modifier::caps_lock;
        } else if (code <= kKittyRightMeta) {
            static constexpr InputEvent::Modifier kSide[6] = {
                InputEvent::Modifier::shift, InputEvent::Modifier::ctrl,
                InputEvent::Modifier::alt,   InputEvent::Modifier::other,
                InputEvent::Modifier::other, InputEvent::Modifier::other};
            e.which = kSide[(code - kKittyLeftShift) % 6];
        }
        events_.push_back(e);
        return;
    }
    if (event_type == 3) return;  // the release of an ordinary key

    const bool ctrl = modifiers & modifier::kCtrl;
    switch (code) {
        case kKittyEscape:
            key(keys::kEsc, modifiers, true);
            return;
        case kKittyEnter:
        case kKittyKpEnter:
            key(keys::kReturn, modifiers, true);
            return;
        case kKittyTab:
            key(keys::kTab, modifiers, true);
            return;
        case kKittyBackspace:
        case 8:
            key(keys::kBackspace, modifiers, true);
            return;
        default:
            break;
    }
    if (code >= kKittyKp0 && code <= kKittyKp9) {
        character(static_cast<unsigned char>('0' + code - kKittyKp0), modifiers, true);
        return;
    }
    if (code >= 57409 && code <= 57427) {
        // The rest of the keypad: its characters and its navigation keys.
        switch (code) {
            case 57409:
                character('.', modifiers, true);
                return;
            case 57410:
                character('/', modifiers, true);
                return;
            case 57411:
                character('*', modifiers, true);
                return;
            case 57412:
                character('-', modifiers, true);
                return;
            case 57413:
                character('+', modifiers, true);
                return;
            case 57415:
                character('=', modifiers, true);
                return;
            case 57416:
                character(',', modifiers, true);
                return;
            case 57417:
                key(keys::kLeft, modifiers, true);
                return;
            case 57418:
                key(keys::kRight, modifiers, true);
                return;
            case 57419:
                key(keys::kUp, modifiers, true);
                return;
            case 57420:
                key(keys::kDown, modifiers, true);
                return;
            case 57421:
                key(keys::kRollUp, modifiers, true);
                return;
            case 57422:
                key(keys::kRollDown, modifiers, true);
                return;
            case 57423:
                key(keys::kHomeClear, modifiers, true);
                return;
            case 57424:
                key(ctrl ? keys::kCtrlKey31 : keys::kKey31, modifiers, true);
                return;
            case 57425:
                key(ctrl ? keys::kCtrlXfer : keys::kXfer, modifiers, true);
                return;
            case 57426:
                key(keys::kDel, modifiers, true);
                return;
            default:
                return;
        }
    }
    if (code >= kKittyF13 && code <= kKittyF35) return;
    if (code >= 57344 && code <= 63743) return;  // media and other keys this keyboard has not

    if (ctrl && !(modifiers & (modifier::kAlt))) {
        // Ctrl+key no longer raises the terminal's signals: raise them ourselves.
        int signal = 0;
        if (code == 'c') signal = 2;   // SIGINT
        if (code == '\\') signal = 3;  // SIGQUIT
        if (code == 'z') signal = 20;  // SIGTSTP
        if (signal != 0) {
            InputEvent e;
            e.kind = InputEvent::Kind::signal;
            e.value = signal;
            events_.push_back(e);
            return;
        }
        if (code >= 'a' && code <= 'z') {
            key(static_cast<std::uint16_t>(code - 'a' + 1), modifiers, true);
            return;
        }
        if (code == ' ' || code == '@') return;
    }

    // The text the key makes, when the terminal told it; else the key itself.
    std::string text;
    for (std::size_t sub = 0; sub < kSubs; ++sub) {
        const int cp = parameter(2, sub, -1);
        if (cp < 0) break;
        append_utf8(text, static_cast<std::uint32_t>(cp));
    }
    if (text.empty() && code >= 0x20) {
        std::uint32_t cp = static_cast<std::uint32_t>(code);
        if ((modifiers & modifier::kShift) && cp >= 'a' && cp <= 'z') cp -= 0x20;
        append_utf8(text, cp);
    }
    // Each character of it in turn, as typed text.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (n == 1) {
            if (c >= 0x20 && c != 0x7F) key(keys::character(c), modifiers, true);
        } else {
            std::string sjis;
            if (typed_char_to_sjis(std::string_view(text).substr(i, n), sjis)) {
                for (char b : sjis)
                    key(keys::character(static_cast<unsigned char>(b)), modifiers, true);
            }
        }
        i += n;
    }
}

}  // namespace platform
