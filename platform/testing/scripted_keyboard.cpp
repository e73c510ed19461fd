#include "platform/testing/scripted_keyboard.h"

namespace platform {

void ScriptedKeyboard::type(const char* text) {
    for (const char* p = text; *p != '\0'; ++p)
        push(static_cast<unsigned char>(*p));
}

std::uint16_t ScriptedKeyboard::read_key() {
    if (keys_.empty()) {
        exhausted_ = true;
        return 0x001B;
    }
    std::uint16_t code = keys_.front().code;
    keys_.pop_front();
    return code;
}

bool ScriptedKeyboard::key_waiting() {
    if (keys_.empty()) exhausted_ = true;
    return !keys_.empty();
}

std::uint8_t ScriptedKeyboard::shift_status() {
    return keys_.empty() ? idle_shift_ : keys_.front().shift;
}

}  // namespace platform
