#include "zorlan/external_tool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/console.h"
#include "platform/os/process.h"
#include "platform/os/user_directories.h"
#include "screen/popup.h"
#include "zorlan/editor_command.h"
#include "zorlan/messages.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr int kArgumentListBytes = 320;

// prefix + name into a buffer of kNameBytes; false when it does not fit.
bool join(char* buffer, const char* prefix, const char* name) {
    const int n = std::snprintf(buffer, kNameBytes, "%s%s", prefix, name);
    return n >= 0 && n < kNameBytes;
}

// Where the user's file is, or is made (platform::own_file).
std::string own_file(const char* name) {
    return platform::own_file(run_state().settings.program_directory, name);
}

}  // namespace

int run_external_tool(int kind) {
    RunState& run = run_state();
    open_popup();
    platform::out_printf("%s", kMsgJustMoment);

    char program[kNameBytes] = {};
    char argument[kNameBytes] = {};
    char argument_list[kArgumentListBytes] = {};
    platform::Search search = platform::Search::path;
    bool ready = run.settings.program_directory_fits;
    switch (kind) {
        case kToolDefinitionFile:
            ready = ready && join(program, "", run.settings.editor_command) &&
                    join(argument, "", own_file("ADDRESS.DEF").c_str());
            break;
        case kToolMacroOutput:
            // Always the zorbat beside this program, never one found elsewhere.
            ready = ready && join(program, run.settings.program_directory, "zorbat.exe") &&
                    join(argument, "", "-m");
            search = platform::Search::own_directory_then_path;
            break;
        case kToolMacroFile:
            ready = ready && join(program, "", run.settings.editor_command) &&
                    join(argument, "", own_file("ZORLAN.MAC").c_str());
            break;
        default:
            ready = false;
            break;
    }
    std::memcpy(argument_list, argument, sizeof argument);

    // An editor setting with options ("emacs -nw") is split into its words; no shell sees it.
    const std::vector<std::string> argv =
        kind == kToolMacroOutput ? std::vector<std::string>{program, argument_list}
                                 : editor_words(run.settings.editor_command, argument_list);
    if (ready && !argv.empty() && !argv.front().empty()) {
        platform::processes().spawn(argv.front(), argv, search);
    }
    restore_screen();
    return 0;
}

}  // namespace zorlan
