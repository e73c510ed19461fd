#include "platform/keyboard.h"

namespace platform {

namespace {
Keyboard* installed = nullptr;
}

Keyboard& keyboard() {
    // Until the terminal keyboard is in place, a program without an installed keyboard
    // reads an empty script (ESC at once).
    static ScriptedKeyboard none;
    return installed != nullptr ? *installed : none;
}

Keyboard* install_keyboard(Keyboard* k) {
    Keyboard* previous = installed;
    installed = k;
    return previous;
}

}  // namespace platform
