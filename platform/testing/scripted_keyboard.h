// A keyboard that plays keys to tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/pc98/keyboard.h"

namespace platform {

// Each key may carry the shift status that is reported while it is the next key.  When the
// script is used up, read_key returns ESC (so a test never hangs) and exhausted() turns true.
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

}  // namespace platform
