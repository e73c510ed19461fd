#include "screen/fep.h"

#include "platform/input_method.h"

namespace zor {

void fep_open() {
    platform::input_method().open();
}
void fep_set_default() {
    platform::input_method().set_default();
}
void fep_off() {
    platform::input_method().off();
}
void fep_on() {
    platform::input_method().on();
}
void fep_off_plain() {
    platform::input_method().off_plain();
}
void fep_close() {
    platform::input_method().close();
}

}  // namespace zor
