#include "platform/testing/fake_clock.h"

namespace platform {

void FakeClock::advance_ms(std::uint64_t ms) {
    ms_ += ms;
    carry_ms_ += ms;
    while (carry_ms_ >= 1000) {
        carry_ms_ -= 1000;
        if (++time_.second == 60) {
            time_.second = 0;
            if (++time_.minute == 60) {
                time_.minute = 0;
                if (++time_.hour == 24) {
                    time_.hour = 0;
                    ++time_.day;  // month ends are not needed by any caller
                }
            }
        }
    }
    time_.hundredths = static_cast<int>(carry_ms_ / 10);
}

}  // namespace platform
