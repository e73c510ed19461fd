// The time of day and a monotonic clock.  Tests install a FakeClock they can set.
#pragma once

#include <cstdint>

#include "platform/scoped_install.h"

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

class FakeClock final : public Clock {
  public:
    LocalTime now() override { return time_; }
    std::uint64_t monotonic_ms() override { return ms_; }
    // Sleeping moves the fake time on, so polling loops end.
    void sleep_ms(unsigned ms) override { advance_ms(ms); }

    void set(const LocalTime& t) { time_ = t; }
    void set_time_of_day(int hour, int minute, int second) {
        time_.hour = hour;
        time_.minute = minute;
        time_.second = second;
    }
    void advance_ms(std::uint64_t ms);

  private:
    LocalTime time_;
    std::uint64_t ms_ = 0;
    std::uint64_t carry_ms_ = 0;
};

using ScopedClock = ScopedInstall<Clock, install_clock>;

}  // namespace platform
