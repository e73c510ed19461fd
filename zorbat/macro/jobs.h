// The macro job, as the driver calls it.  Like every zorbat job it takes no arguments:
// everything it needs is in the run state.
#pragma once

#include <cstdint>

namespace zorbat {

std::int16_t write_macro_output();  // -m: text output driven by the macro file ZORLAN.MAC

}  // namespace zorbat
