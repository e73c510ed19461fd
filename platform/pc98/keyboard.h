// The keyboard BIOS stand-in (interrupt 18h functions 00h-03h).  The terminal keyboard
// decodes the terminal's sequences into PC-98 key codes; tests play keys with a
// ScriptedKeyboard (platform/testing).  Waiting for a key first shows the screen (the
// display is presented).
#pragma once

#include <cstdint>

#include "platform/os/scoped_install.h"

namespace platform {

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    virtual void initialise() = 0;            // 03h: empties the key buffer
    virtual std::uint16_t read_key() = 0;     // 00h: waits for a key and takes it
    virtual bool key_waiting() = 0;           // 01h: a key is in the buffer (may wait a
                                              // moment for one, so a polling loop idles)
    virtual std::uint8_t shift_status() = 0;  // 02h
    // The next key_waiting() may wait up to ms milliseconds for a key (-1: until a key or a
    // signal comes).  A polling loop with nothing to do before a deadline of its own says
    // so, and sleeps instead of waking up to find nothing changed.
    virtual void allow_wait(int /*ms*/) {}
    // Whether there is a keyboard to type on at all (the terminal's: standard input is a
    // terminal).  A program that waits for keys cannot run without one.
    virtual bool attached() { return true; }
};

Keyboard& keyboard();
// nullptr: none (ESC at once); zorlan's terminal session installs the terminal keyboard.
Keyboard* install_keyboard(Keyboard* k);

using ScopedKeyboard = ScopedInstall<Keyboard, install_keyboard>;

}  // namespace platform
