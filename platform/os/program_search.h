// Finding the executable a DOS-style program name stands for.
//
// A name with a directory part is taken where it says; a bare name is looked for in the
// program's own directory (our own tools only) and then in the directories of PATH, never
// in the current directory.  A DOS name with ".exe" or ".com" also finds the executable of
// its base name ("zorbat.exe" runs zorbat).  Names compare without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/process.h"

namespace platform {

// The OS path of the executable, or "" when there is none.  name is Shift-JIS.
std::string find_program(std::string_view name, Search search);

}  // namespace platform
