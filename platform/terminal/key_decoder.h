// The terminal's input bytes to PC-98 key codes.  One decoder for the CSI and SS3
// sequences with parameters that xterm, VTE, tmux, rxvt, the Linux console and the kitty
// keyboard protocol send; the modifier parameter decides Shift (not terminfo's kf13..).
//
//   F1-F10            SS3 P-S, CSI 1;m P-S, CSI 11-15 ~, CSI 17-21 ~, Linux CSI [ A-E,
//                     kitty CSI 1;m P / CSI 13 ~ ...          -> f·1..f·10 (m: Shift etc.)
//   Shift+F1-F10      the same with a Shift modifier, the F11-F20 forms CSI 23-26 ~,
//                     28-29 ~, 31-34 ~ (Linux console, rxvt; for 23 and 24 only when
//                     told so: elsewhere they are F11 and F12), rxvt's "$" forms
//   PageUp / PageDown CSI 5 ~ / CSI 6 ~                       -> ROLL UP / ROLL DOWN
//   arrows, Delete    CSI A-D, SS3 A-D, rxvt CSI a-d and SS3 a-d (Shift, Ctrl),
//                     CSI 3 ~                                 -> the arrow keys, DEL
//   Insert            CSI 2 ~                                 -> XFER (CTRL+XFER with Ctrl)
//   End               CSI F, SS3 F, CSI 4 ~, CSI 8 ~          -> key 31h (B100h with Ctrl)
//   Home              CSI H, SS3 H, CSI 1 ~, CSI 7 ~          -> HOME/CLR
//   Enter             0D, 0A, SS3 M, kitty CSI 13 u           -> RETURN
//   Backspace         7F, 08, kitty CSI 127 u                 -> BS
//   Esc               a lone 1B (after the timeout), CSI 27 u -> ESC
//   F11, F12          CSI 23 ~, CSI 24 ~                      -> vf·1, vf·2
// Text arrives as UTF-8 (or as Shift-JIS in a Shift-JIS locale) and becomes its CP932
// bytes, one key a byte, lead byte first; a character with no CP932 form gives no key.
// ESC followed at once by a character (Alt+key) gives the character.
//
// The kitty protocol's lone modifier presses and releases, its Ctrl+C (which no longer
// raises the signal itself) and the terminal's replies to the start-up queries come out
// as events of their own.  The decoder is pure: bytes and the time in, events out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// Modifier bits as the terminal reports them (parameter - 1).
namespace modifier {
constexpr std::uint8_t kShift = 0x01;
constexpr std::uint8_t kAlt = 0x02;
constexpr std::uint8_t kCtrl = 0x04;
constexpr std::uint8_t kCapsLock = 0x40;
}  // namespace modifier

struct InputEvent {
    enum class Kind : std::uint8_t {
        key,                // code, modifiers
        modifier_key,       // kitty: a modifier key pressed or released (which, pressed;
                            // value: the key's number, telling left from right)
        signal,             // kitty: a key that the terminal would have made a signal (value)
        cursor_report,      // reply: row, column (1-based)
        keyboard_flags,     // reply: the kitty protocol's flags (value)
        mode_report,        // reply: DEC private mode (value) and its state (state)
        device_attributes,  // reply: primary device attributes (the end of the replies)
        focus,              // pressed: focus in (true) or out
    };
    enum class Modifier : std::uint8_t { shift, ctrl, alt, caps_lock, other };

    Kind kind = Kind::key;
    std::uint16_t code = 0;
    std::uint8_t modifiers = 0;    // modifier bits
    bool modifiers_known = false;  // the event told the whole modifier state (kitty)
    Modifier which = Modifier::other;
    bool pressed = false;
    int value = 0, state = 0;
    int row = 0, column = 0;
};

class KeyDecoder {
  public:
    // How typed text arrives: UTF-8, Shift-JIS, or another codeset (EUC-JP ...) that is
    // converted through iconv.
    enum class Text { utf8, sjis, codeset };
    struct Options {
        Text text = Text::utf8;
        std::string codeset;  // Text::codeset: its iconv name (charset::codeset_for)
        // CSI 23 ~ and CSI 24 ~ are Shift+F1 and Shift+F2 (Linux console, rxvt), not F11
        // and F12.
        bool f11_f12_are_shifted = false;
        // How long a lone ESC waits for the rest of a sequence, from the last byte.
        std::uint64_t esc_delay_ms = kDefaultEscDelayMs;
    };
    // As curses programs wait: long enough for a sequence split by a slow link (a
    // PageDown taken for ESC would end the program).
    static constexpr std::uint64_t kDefaultEscDelayMs = 100;
    static constexpr std::uint64_t kLongestEscDelayMs = 10000;
    // The wait that the ESCDELAY variable gives (milliseconds, as curses reads it): a plain
    // number up to kLongestEscDelayMs; anything else (or nullptr) gives the default.
    static std::uint64_t esc_delay_from(const char* escdelay);

    KeyDecoder() : KeyDecoder(Options{}) {}
    explicit KeyDecoder(Options options) : options_(options) {}
    void set_options(Options options) { options_ = options; }

    // While set, CSI r;c R is a cursor position report rather than F3 with modifiers.
    void expect_cursor_report(bool on) { expect_cursor_report_ = on; }

    void feed(std::string_view bytes, std::uint64_t now_ms);
    // The time at which what waits (a lone ESC, a started sequence) is given up on; 0
    // when nothing waits.
    std::uint64_t deadline() const;
    // Delivers what has waited past its deadline: a lone ESC as the ESC key.
    void expire(std::uint64_t now_ms);

    bool next(InputEvent& event);
    bool empty() const { return events_.empty(); }
    // Drops the events not yet taken and any half sequence.
    void clear();

  private:
    void byte(unsigned char c);
    void ground(unsigned char c);
    void dispatch_csi(unsigned char final);
    void dispatch_ss3(unsigned char final);
    void dispatch_kitty();
    void text_char(std::string_view utf8);
    void codeset_byte(unsigned char c);
    void key(std::uint16_t code, std::uint8_t modifiers = 0, bool known = false);
    void character(unsigned char c, std::uint8_t modifiers = 0, bool known = false);
    void function(int n, std::uint8_t modifiers, bool known = false);
    void tilde_key(int number, std::uint8_t modifiers, bool known);
    bool letter_key(unsigned char final, std::uint8_t modifiers, bool known);
    int parameter(std::size_t index, std::size_t sub, int fallback) const;
    void parse_parameters();

    Options options_;
    bool expect_cursor_report_ = false;

    enum class State {
        ground,
        escape,
        csi,
        csi_skip,
        ss3,
        linux_function,
        utf8,
        sjis_trail,
        codeset_rest
    };
    State state_ = State::ground;
    std::uint64_t last_byte_ms_ = 0;
    std::string sequence_;  // parameter and intermediate bytes of the sequence
    std::string utf8_;
    int utf8_left_ = 0;
    unsigned char sjis_lead_ = 0;
    std::string codeset_bytes_;  // the start of a character of Text::codeset

    // Parsed parameters: up to 4 fields of up to 8 sub-fields each; -1 when empty.
    static constexpr std::size_t kFields = 4, kSubs = 8;
    int fields_[kFields][kSubs] = {};
    std::size_t field_count_ = 0;
    char prefix_ = 0;        // '?', '>', '<', '=' or 0
    char intermediate_ = 0;  // '$' etc. or 0

    std::deque<InputEvent> events_;
};

}  // namespace platform
