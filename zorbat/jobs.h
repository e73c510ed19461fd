// The job entry points the dispatcher calls.  They take no arguments: everything they need
// is in the run state.
#pragma once

#include <cstdint>

namespace zorbat {

std::int16_t register_original();  // tagged format, from the open input
std::int16_t register_csv();       // CSV, from the sorted input

}  // namespace zorbat
