#include "screen/keyboard_input.h"

#include "platform/pc98/keyboard.h"

namespace zor {

void flush_keyboard() {
    platform::keyboard().initialise();
}

std::uint16_t read_key(unsigned char* character) {
    std::uint16_t code = platform::keyboard().read_key();
    if (character != nullptr) *character = static_cast<unsigned char>(code & 0xFF);
    return code;
}

std::uint16_t poll_key(unsigned char* character, std::uint8_t* shift_status) {
    platform::Keyboard& k = platform::keyboard();
    std::uint16_t code = 0;
    if (k.key_waiting()) code = k.read_key();
    if (character != nullptr) *character = static_cast<unsigned char>(code & 0xFF);
    if (shift_status != nullptr) *shift_status = k.shift_status();
    return code;
}

std::uint8_t shift_status() {
    return platform::keyboard().shift_status();
}

void allow_poll_wait(int ms) {
    platform::keyboard().allow_wait(ms);
}

}  // namespace zor
