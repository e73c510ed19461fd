// The rebuild jobs on the address database, as the driver calls them.  Like every zorbat
// job they take no arguments: everything they need is in the run state.
#pragma once

#include <cstdint>

namespace zorbat {

std::int16_t reorganise_database();  // -s; 0, or -1 when the book was not rebuilt
// -x: 0 sound, 1 difference found, -1 open or read error, -2 no database or a key file
// that cannot be checked.
std::int16_t check_database();
std::int16_t recover_database();  // -r (after the check) and -@; 0 or -1

}  // namespace zorbat
