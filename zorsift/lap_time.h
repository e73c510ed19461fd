// The elapsed time of a run, reported as hours, minutes, seconds and milliseconds.
//
// The platform clock counts milliseconds, so the time is simply the difference of two
// readings.  (A busy-loop calibration against a clock that only moves in whole seconds
// would find no passes to count here and is not needed.)
#pragma once

#include <cstdint>

namespace zorsift {

class LapTime {
  public:
    void start();
    std::uint64_t elapsed_ms() const;
    // "Sort & Merg LAP Time hh:mm:ss.mmm" on standard output.
    void report() const;

  private:
    std::uint64_t start_ms_ = 0;
};

}  // namespace zorsift
