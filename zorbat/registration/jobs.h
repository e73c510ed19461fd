// The bulk registration jobs, as the driver calls them.  Like every zorbat job they take no
// arguments: everything they need is in the run state.
#pragma once

#include <cstdint>

namespace zorbat {

std::int16_t register_original();  // tagged format (-o), from the open input
std::int16_t register_csv();       // CSV (-c), from the sorted input

}  // namespace zorbat
