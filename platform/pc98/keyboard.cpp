#include "platform/pc98/keyboard.h"

#include "platform/os/scoped_install.h"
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

InstalledService<Keyboard> installed;

}  // namespace

Keyboard& keyboard() {
    static NoKeyboard none;
    return installed.get(none);
}

Keyboard* install_keyboard(Keyboard* k) {
    return installed.install(k);
}

}  // namespace platform
