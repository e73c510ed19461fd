// A clock that tests set: the time of day stays where it was put, and sleeping moves it on.
#pragma once

#include <cstdint>

#include "platform/os/clock.h"

namespace platform {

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

}  // namespace platform
