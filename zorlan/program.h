// The entry and the exit of the address book: the break handler, start_program (command
// line, working buffers, directories, environment file, password groups, the two
// databases, the first screen) and end_program, which undoes whatever start-up reached.
#pragma once

#include <string>
#include <vector>

#include "db/password_groups.h"

namespace zorlan {

// The texts of the command line's one-shot services.
void print_usage();

// Text-mode state of the display probe; there is no CRT BIOS to ask here, so it stays 0.
void probe_text_mode();

// 0 when everything is ready for the main menu, 1 when start-up failed, -1 when another
// program holds the book; the failure is noted for end_of_run (zorlan/run_failure.h),
// which tells it once the screen is given back.  Ends the program
// itself after the usage text or the integrity check (-2) and without an environment
// file (-1).  arguments are Shift-JIS, the program name first.  Each password among them
// is erased from the process's argument memory once it is read; without one, the password
// comes from kPasswordVariable, which is then gone from the environment.
int start_program(int argument_count, char** arguments);

// Safe after a start-up that stopped part-way, and more than once.
void end_program();

// The variable that gives the password of a run started without one on its command line.
using zor::kPasswordVariable;

// The whole run: the break handler, the terminal session, start-up, main menu, shutdown.
// arguments: the command-line words after the program name, in Shift-JIS; they are wiped
// once start-up has read them (they may hold passwords).  The exit code.
int zorlan_main(std::vector<std::string> arguments);

}  // namespace zorlan
