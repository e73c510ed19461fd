#include "platform/pc98/input_method.h"

namespace platform {

void InputMethodKit::open() {
    if (!open_) {
        open_ = true;
        start_ = mode_;
    }
    resume_ = mode_;
    mode_ = kOff;
}

void InputMethodKit::set_default() {
    mode_ = kDefault;
}

void InputMethodKit::off() {
    if (mode_ != kOff) resume_ = mode_;
    mode_ = kOff;
}

void InputMethodKit::on() {
    mode_ = resume_ == kOff ? kDefault : resume_;
}

void InputMethodKit::off_plain() {
    mode_ = kOff;
}

void InputMethodKit::close() {
    if (!open_) return;
    mode_ = start_;
    open_ = false;
}

InputMethodKit& input_method() {
    static InputMethodKit kit;
    return kit;
}

}  // namespace platform
