// The time of day and a monotonic clock.  Tests install a FakeClock (platform/testing)
// they can set.
#pragma once

#include <cstdint>

#include "platform/os/scoped_install.h"

namespace platform {

struct LocalTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalTime now() = 0;
    virtual std::uint64_t monotonic_ms() = 0;
    virtual void sleep_ms(unsigned ms) = 0;
};

Clock& clock();
Clock* install_clock(Clock* c);  // nullptr goes back to the real clock

using ScopedClock = ScopedInstall<Clock, install_clock>;

}  // namespace platform
