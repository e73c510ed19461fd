// A ProcessRunner for tests of callers: it records every start and every command, answers
// with a scripted exit code, and can act out a program's effect through a callback.
// Built-ins (copy, erase, TYPE) really run, on the installed file system, unless told not
// to, so a test on the in-memory file system sees their effect.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "platform/os/scoped_install.h"

namespace platform {

class RecordingProcesses final : public ProcessRunner {
  public:
    struct Start {
        std::string program;
        std::vector<std::string> argv;
        Search search;
    };

    int spawn(std::string_view program, const std::vector<std::string>& argv,
              Search search) override;
    int run_command(const CommandRequest& request) override;

    std::vector<Start> starts;
    std::vector<CommandRequest> commands;

    // Exit code of a program (not a built-in) when no callback answers; -1 means "cannot
    // be started".
    int exit_code = 0;
    bool run_builtins = true;
    // Called for every command not run as a built-in, and for every start; the result is
    // the exit code.
    std::function<int(const CommandRequest&)> on_command;
    std::function<int(const Start&)> on_start;
};

using ScopedProcesses = ScopedInstall<ProcessRunner, install_processes>;

}  // namespace platform
