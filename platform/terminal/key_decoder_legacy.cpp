// The legacy input: single bytes (control keys, text in UTF-8, Shift-JIS or another
// codeset) and the SS3 sequences of the keypad and the function keys.
#include "platform/os/charset.h"
#include "platform/os/input_charset.h"
#include "platform/os/sjis.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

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

}  // namespace platform
