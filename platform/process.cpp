#include "platform/process.h"

namespace platform {

namespace {

// Placeholder until the command interpreter stand-in is in place: nothing can be started.
class NoProcesses final : public ProcessRunner {
public:
    int spawn(std::string_view, const std::vector<std::string>&, Search) override { return -1; }
    int run_command(const CommandRequest&) override { return -1; }
};

ProcessRunner* installed = nullptr;
TerminalHandoff* handoff = nullptr;

}  // namespace

ProcessRunner& processes() {
    static NoProcesses none;
    return installed != nullptr ? *installed : none;
}

ProcessRunner* install_processes(ProcessRunner* p) {
    ProcessRunner* previous = installed;
    installed = p;
    return previous;
}

void install_terminal_handoff(TerminalHandoff* h) { handoff = h; }
TerminalHandoff* terminal_handoff() { return handoff; }

}  // namespace platform
