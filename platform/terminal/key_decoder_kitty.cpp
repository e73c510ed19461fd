// The kitty keyboard protocol's CSI ... u sequences: keys by number with the whole
// modifier state, lone modifier presses and releases, and the text a key gives.
#include <cstdint>
#include <string>

#include "platform/os/input_charset.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

namespace {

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
