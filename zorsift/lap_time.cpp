#include "zorsift/lap_time.h"

#include "platform/os/clock.h"
#include "platform/os/console.h"
#include "zorsift/messages.h"

namespace zorsift {

void LapTime::start() {
    start_ms_ = platform::clock().monotonic_ms();
}

std::uint64_t LapTime::elapsed_ms() const {
    std::uint64_t now = platform::clock().monotonic_ms();
    return now > start_ms_ ? now - start_ms_ : 0;
}

void LapTime::report() const {
    unsigned long ms = static_cast<unsigned long>(elapsed_ms());
    platform::out_printf(kMsgLapTime, kProgramName, ms / 3600000UL, ms / 60000UL % 60UL,
                         ms / 1000UL % 60UL, ms % 1000UL);
}

}  // namespace zorsift
