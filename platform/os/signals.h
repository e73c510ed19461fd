// The break handler: one function for interrupt, quit (Ctrl-\, a break like Ctrl-C),
// termination, hang-up, abort, segment violation and illegal instruction.  The handler runs the
// program's shutdown; then the platform's own clean-ups (the terminal) run and the process ends
// with exit code 255.
#pragma once

namespace platform {

using BreakHandler = void (*)(int signal_number);

void install_break_handler(BreakHandler handler);

// Clean-ups that must run on every way out (normal exit, break, crash), innermost first.
// Each must be safe to run more than once.
using Cleanup = void (*)();
void add_exit_cleanup(Cleanup cleanup);
void run_exit_cleanups();

// Ends the process with a DOS exit code (-1 is 255, -2 is 254) after the clean-ups.
[[noreturn]] void exit_program(int code);

}  // namespace platform
