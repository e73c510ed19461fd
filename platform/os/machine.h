// What the machine offers a program that shares its work out: the processors this process
// may run on (its affinity mask, as taskset narrows it) and the memory it may use (the
// physical memory, or the lower limit of its control group).
#pragma once

#include <cstdint>

namespace platform {

// At least 1.
int usable_processors();

// Bytes; 0 when nothing can be learnt.
std::uint64_t usable_memory();

}  // namespace platform
