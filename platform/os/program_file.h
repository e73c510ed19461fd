// Extending a program file, which may be the one running.  Linux refuses to open a running
// executable for writing; then the file is replaced by an extended copy with the same
// permissions (the running process keeps the old one), so the program still runs.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Appends size bytes at the end of the file at path (Shift-JIS) on the installed file
// system.  0 done, -1 not done (the file is as it was).
int append_to_program_file(std::string_view path, const void* bytes, std::size_t size);

}  // namespace platform
