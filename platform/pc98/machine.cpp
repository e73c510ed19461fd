#include "platform/pc98/machine.h"

#include "platform/pc98/graphics.h"
#include "platform/pc98/input_method.h"
#include "platform/pc98/text_vram.h"

namespace platform {

void reset_machine() {
    text_vram().clear();
    graphics().reset();
    input_method() = InputMethodKit{};
}

}  // namespace platform
