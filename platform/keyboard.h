// The keyboard BIOS stand-in (interrupt 18h functions 00h-03h).  The terminal keyboard
// decodes the terminal's sequences into PC-98 key codes; a ScriptedKeyboard plays keys
// to tests.  Waiting for a key first shows the screen (the display is presented).
#pragma once

#include <cstdint>
#include <deque>

#include "platform/scoped_install.h"

namespace platform {

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    virtual void initialise() = 0;            // 03h: empties the key buffer
    virtual std::uint16_t read_key() = 0;     // 00h: waits for a key and takes it
    virtual bool key_waiting() = 0;           // 01h: a key is in the buffer (may wait a
                                              // moment for one, so a polling loop idles)
    virtual std::uint8_t shift_status() = 0;  // 02h
};

Keyboard& keyboard();
// nullptr: none (ESC at once); zorlan's terminal session installs the terminal keyboard.
Keyboard* install_keyboard(Keyboard* k);

// Keys for tests.  Each key may carry the shift status that is reported while it is the
// next key.  When the script is used up, read_key returns ESC (so a test never hangs) and
// exhausted() turns true.
class ScriptedKeyboard final : public Keyboard {
  public:
    void push(std::uint16_t code, std::uint8_t shift = 0) { keys_.push_back({code, shift}); }
    // Pushes each byte of a Shift-JIS text as one key, lead byte first.
    void type(const char* text);

    void initialise() override { initialised_ = true; }
    std::uint16_t read_key() override;
    bool key_waiting() override;
    std::uint8_t shift_status() override;

    void set_idle_shift(std::uint8_t shift) { idle_shift_ = shift; }
    bool exhausted() const { return exhausted_; }
    bool initialised() const { return initialised_; }
    std::size_t remaining() const { return keys_.size(); }

  private:
    struct Key {
        std::uint16_t code;
        std::uint8_t shift;
    };
    std::deque<Key> keys_;
    std::uint8_t idle_shift_ = 0;
    bool exhausted_ = false;
    bool initialised_ = false;
};

using ScopedKeyboard = ScopedInstall<Keyboard, install_keyboard>;

}  // namespace platform
