// What a program learns from its start: the environment variables and its own path,
// as Shift-JIS text.  Tests install a FakeEnvironment (platform/testing).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/scoped_install.h"

namespace platform {

class Environment {
  public:
    virtual ~Environment() = default;
    virtual std::optional<std::string> get(std::string_view name) = 0;
    // For a secret handed over in a variable: its value (as get gives it), and the
    // variable is gone from then on.  Its text is overwritten where the process keeps it,
    // and child programs started later do not get it.
    virtual std::optional<std::string> take(std::string_view name) = 0;
    // The real path of the running executable.
    virtual std::string own_path() = 0;
};

Environment& environment();
Environment* install_environment(Environment* e);  // nullptr goes back to the real one

// The command-line words in Shift-JIS, the program name first.
std::vector<std::string> sjis_arguments(int argc, char** argv);
// The words after the program name: what each program's *_main takes.  It also keeps
// argv as the process's argument memory for erase_argument.
std::vector<std::string> program_arguments(int argc, char** argv);
// Whether word i of program_arguments came whole into Shift-JIS: false for a word that
// held a character (an emoji, a byte of another codeset) that has no Shift-JIS form, whose
// bytes stand in the word as they came.  True for a word program_arguments did not make.
bool argument_converted(std::size_t i);

// The argument memory is what the process list shows of a running program (ps,
// /proc/<pid>/cmdline), to every user of the machine.  erase_argument(i) overwrites word
// i of it (0 is the program name) with zero bytes, so that a password given on the
// command line stops showing.  Nothing happens when i is out of range or no argument
// memory is kept; keep_argument_memory(0, nullptr) lets go of it.
void keep_argument_memory(int argc, char** argv);
void erase_argument(int i);

using ScopedEnvironment = ScopedInstall<Environment, install_environment>;

}  // namespace platform
