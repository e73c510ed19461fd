// The keyboard BIOS as the screens use it: 16-bit key codes (key number high, character
// low) and the shift status.
#pragma once

#include <cstdint>

namespace zor {

// Empties the key buffer.
void flush_keyboard();

// Waits for a key; returns its code and stores its low byte in character (when given).
std::uint16_t read_key(unsigned char* character);

// The waiting key's code (its low byte in character), or 0 with character 0 when none
// waits; in both cases the shift status.
std::uint16_t poll_key(unsigned char* character, std::uint8_t* shift_status);

// The shift status as it stands now, without looking for a key.
std::uint8_t shift_status();

// The next poll_key may wait up to ms milliseconds for a key (-1: until one comes); the
// keyboard itself still answers sooner when the shift status changes by itself.
void allow_poll_wait(int ms);

}  // namespace zor
