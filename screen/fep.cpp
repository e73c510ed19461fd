#include "screen/fep.h"

#include "platform/pc98/input_method.h"

namespace zor {

namespace {

// Until fep_open has found the input method there is nothing to switch: a shutdown after a
// start-up that stopped before the kit was opened, or a second shutdown, must leave the
// user's own mode alone.
platform::InputMethodKit* opened_kit() {
    platform::InputMethodKit& kit = platform::input_method();
    return kit.is_open() ? &kit : nullptr;
}

}  // namespace

void fep_open() {
    platform::input_method().open();
}
void fep_set_default() {
    if (auto* kit = opened_kit()) kit->set_default();
}
void fep_off() {
    if (auto* kit = opened_kit()) kit->off();
}
void fep_on() {
    if (auto* kit = opened_kit()) kit->on();
}
void fep_off_plain() {
    if (auto* kit = opened_kit()) kit->off_plain();
}
void fep_close() {
    if (auto* kit = opened_kit()) kit->close();
}

}  // namespace zor
