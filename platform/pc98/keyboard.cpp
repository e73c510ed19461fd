#include "platform/pc98/keyboard.h"

#include "platform/pc98/pc98_keys.h"

namespace platform {

namespace {

// Until the terminal keyboard is in place, a program without an installed keyboard reads
// ESC at once.
class NoKeyboard final : public Keyboard {
  public:
    void initialise() override {}
    std::uint16_t read_key() override { return keys::kEsc; }
    bool key_waiting() override { return false; }
    std::uint8_t shift_status() override { return 0; }
};

Keyboard* installed = nullptr;

}  // namespace

Keyboard& keyboard() {
    static NoKeyboard none;
    return installed != nullptr ? *installed : none;
}

Keyboard* install_keyboard(Keyboard* k) {
    Keyboard* previous = installed;
    installed = k;
    return previous;
}

}  // namespace platform
