#include "platform/os/clock.h"

#include <time.h>

#include "platform/os/scoped_install.h"

namespace platform {

namespace {

class RealClock final : public Clock {
  public:
    LocalTime now() override {
        struct timespec ts;
        ::clock_gettime(CLOCK_REALTIME, &ts);
        struct tm tm;
        ::localtime_r(&ts.tv_sec, &tm);
        return LocalTime{tm.tm_year + 1900,
                         tm.tm_mon + 1,
                         tm.tm_mday,
                         tm.tm_hour,
                         tm.tm_min,
                         tm.tm_sec,
                         static_cast<int>(ts.tv_nsec / 10000000)};
    }
    std::uint64_t monotonic_ms() override {
        struct timespec ts;
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
               static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
    }
    void sleep_ms(unsigned ms) override {
        struct timespec ts {
            static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000
        };
        while (::nanosleep(&ts, &ts) != 0) {
        }
    }
};

InstalledService<Clock> installed;

}  // namespace

Clock& clock() {
    static RealClock real;
    return installed.get(real);
}

Clock* install_clock(Clock* c) {
    return installed.install(c);
}

}  // namespace platform
