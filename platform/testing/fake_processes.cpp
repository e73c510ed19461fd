#include "platform/testing/fake_processes.h"

#include "platform/os/command_builtins.h"

namespace platform {

int RecordingProcesses::spawn(std::string_view program, const std::vector<std::string>& argv,
                              Search search) {
    starts.push_back(Start{std::string(program), argv, search});
    if (on_start) return on_start(starts.back());
    return exit_code;
}

int RecordingProcesses::run_command(const CommandRequest& request) {
    commands.push_back(request);
    if (run_builtins && is_builtin(request.program)) return run_builtin(request);
    if (on_command) return on_command(request);
    return exit_code;
}

}  // namespace platform
