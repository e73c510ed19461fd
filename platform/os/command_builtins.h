// The command interpreter's own commands, as the system uses them: copy (one file to a
// file or into a directory), erase (the files named, no wildcards), TYPE (the files'
// contents up to a Ctrl-Z, to the console or the redirection), and the devices NUL and CON
// wherever a file name may stand.  They work on the installed file system and console, so
// tests can run them on the in-memory file system.
#pragma once

#include <string_view>

#include "platform/os/process.h"

namespace platform {

// True when the program name of a request is one of the built-ins.
bool is_builtin(std::string_view program);

// Runs a built-in request: 0 done, -1 failed (a file missing, unreadable or unwritable).
int run_builtin(const CommandRequest& request);

// True for the device names NUL and CON (any case, an optional colon).
bool is_null_device(std::string_view name);
bool is_console_device(std::string_view name);

}  // namespace platform
