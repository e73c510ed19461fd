// The decoder's state machine and what every protocol shares: the bytes read into
// sequences, their parameters, and the events made of them.  Each protocol's sequences
// are read in a file of their own: key_decoder_legacy.cpp (bytes, text and SS3),
// key_decoder_csi.cpp (CSI) and key_decoder_kitty.cpp (the kitty keyboard protocol).
#include "platform/terminal/key_decoder.h"

#include "platform/os/charset.h"
#include "platform/os/sjis.h"
#include "platform/pc98/pc98_keys.h"

namespace platform {

namespace {

constexpr std::size_t kMaxSequence = 64;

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

}  // namespace platform
