#include "platform/pc98/display.h"

namespace platform {

namespace {

class NoDisplay final : public Display {
  public:
    void present() override {}
    void set_cursor(int, int) override {}
};

Display* installed = nullptr;

}  // namespace

Display& display() {
    static NoDisplay none;
    return installed != nullptr ? *installed : none;
}

Display* install_display(Display* d) {
    Display* previous = installed;
    installed = d;
    return previous;
}

}  // namespace platform
