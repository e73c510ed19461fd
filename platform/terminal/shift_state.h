// The shift status of the keyboard BIOS (function 02h) in a terminal, from the first
// source that works:
//   kitty     the kitty keyboard protocol reports every press and release of Shift (left
//             and right), Ctrl and Alt (GRPH), and the Caps Lock state with every key;
//   console   the Linux console's kernel tells the shift state when asked;
//   stand-in  elsewhere a terminal tells Shift only as part of a key: a Shift-modified
//             key shows SHIFT for half a second after it.
// Everywhere F11 or F12 latches SHIFT: it shows until the next function key, which then
// acts as SHIFT with that key (or until F11/F12 again, or ESC, which only lets go).
// Pure: the keyboard hands in what it decoded and the time.
#pragma once

#include <cstdint>

#include "platform/terminal/key_decoder.h"

namespace platform {

class ShiftState {
  public:
    enum class Source { kitty, console, stand_in };
    static constexpr std::uint64_t kFlashMs = 500;

    void set_source(Source source) { source_ = source; }
    Source source() const { return source_; }

    // A decoded key.  False when the key was used here (the latch key, ESC letting the
    // latch go); code may change (a latched f·n becomes SHIFT+f·n).
    bool on_key(std::uint16_t& code, std::uint8_t modifiers, bool modifiers_known,
                std::uint64_t now_ms);
    void on_modifier(const InputEvent& event);
    // Focus lost: keys held now will not report their release to us.
    void on_focus_lost();
    // The console's own status bits (BIOS layout), read just now.
    void set_console_status(std::uint8_t status) { console_status_ = status; }

    std::uint8_t status(std::uint64_t now_ms) const;
    bool latched() const { return latched_; }
    // When the status changes by itself (the end of a flash); 0 when it will not.
    std::uint64_t next_change(std::uint64_t now_ms) const;

  private:
    Source source_ = Source::stand_in;
    bool latched_ = false;
    std::uint64_t flash_until_ = 0;
    bool left_shift_ = false, right_shift_ = false;
    bool left_ctrl_ = false, right_ctrl_ = false;
    bool left_alt_ = false, right_alt_ = false;
    bool caps_ = false;
    std::uint8_t console_status_ = 0;
};

}  // namespace platform
