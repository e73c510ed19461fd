#include "platform/pc98/display.h"

#include "platform/os/scoped_install.h"

namespace platform {

namespace {

class NoDisplay final : public Display {
  public:
    void present() override {}
    void set_cursor(int, int) override {}
};

InstalledService<Display> installed;

}  // namespace

Display& display() {
    static NoDisplay none;
    return installed.get(none);
}

Display* install_display(Display* d) {
    return installed.install(d);
}

}  // namespace platform
