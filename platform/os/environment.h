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
    // The real path of the running executable.
    virtual std::string own_path() = 0;
};

Environment& environment();
Environment* install_environment(Environment* e);  // nullptr goes back to the real one

// The command-line words in Shift-JIS, the program name first.
std::vector<std::string> sjis_arguments(int argc, char** argv);
// The words after the program name: what each program's *_main takes.
std::vector<std::string> program_arguments(int argc, char** argv);

using ScopedEnvironment = ScopedInstall<Environment, install_environment>;

}  // namespace platform
