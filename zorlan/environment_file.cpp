#include "zorlan/environment_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "book/environment_block.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "platform/os/user_directories.h"
#include "zorlan/messages.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

namespace eb = environment_block;

// A string setting goes into a name buffer of 64 bytes, always terminated.
void take_string(char* target, const std::string& value) {
    if (value.empty()) return;
    std::memset(target, 0, kNameBytes);
    std::memcpy(target, value.data(), std::min(value.size(), std::size_t{kNameBytes - 1}));
}

void apply(const char* block) {
    RunState& run = run_state();
    const eb::Settings s = eb::decode(block);
    take_string(run.settings.editor_command, s.editor);
    take_string(run.settings.data_directory, s.dbms);
    take_string(run.settings.work_directory, s.temp);
    take_string(run.settings.screen_saver, s.sever);

    if (s.select != eb::kNotSet) run.settings.frequently_used_all = s.select;
    if (s.inmode != eb::kNotSet) run.settings.input_mode = s.inmode;
    if (s.auto_ != eb::kNotSet) run.settings.input_method = s.auto_;
    if (s.time != eb::kNotSet) run.settings.idle_time = s.time;

    if (run.buffers.standing_selection == nullptr) return;
    for (int f = 0; f < address_record::kTextFieldCount; ++f) {
        if (s.patterns[f].empty()) continue;
        char* at = run.buffers.standing_selection + eb::kPatterns[f].record.offset;
        std::memset(at, 0, static_cast<std::size_t>(eb::kPatterns[f].record.width));
        std::memcpy(at, s.patterns[f].data(), s.patterns[f].size());
    }
}

// True when the file exists, opens for reading and writing and yields at least one byte.
bool read_block(const std::string& path, char* block) {
    platform::FileSystem& fs = platform::file_system();
    if (!fs.file_exists(path)) return false;
    int handle = fs.open(path, platform::OpenMode::read_write);
    if (handle < 0) return false;
    std::memset(block, 0, eb::kLength);
    std::int64_t n = fs.read_at(handle, 0, block, eb::kLength);
    fs.close(handle);
    return n > 0;
}

}  // namespace

int load_environment_file(const char* own_path) {
    RunState& run = run_state();
    run.settings.environment_loaded = false;
    bool missing = true;
    // Beside the program; in the user's settings directory when that stands in for the
    // program's (an installed program); in the current directory.  A later one wins field
    // by field.  When none of them has one, the settings directory's (zorbat --new-book
    // writes it there even where the program's directory is writable): last, and alone, so
    // that a book with its own ZORLAN.SYS (the build folder, the demo) is read as ever.
    std::vector<std::string> names = {platform::dos_name::with_extension(own_path, "sys")};
    const bool stands_in =
        std::strcmp(run.settings.files_directory, run.settings.program_directory) != 0;
    if (stands_in) names.push_back(std::string(run.settings.files_directory) + "ZORLAN.SYS");
    names.push_back("ZORLAN.sys");
    auto take = [&](const std::string& name) {
        char block[eb::kLength];
        if (!read_block(name, block)) return;
        run.settings.environment_loaded = true;
        missing = false;
        apply(block);
    };
    for (const std::string& name : names)
        take(name);
    const std::string settings = platform::user_settings_directory();
    if (missing && !stands_in && !settings.empty()) take(settings + "ZORLAN.SYS");
    if (missing) {
        platform::out_printf("%s", kMsgNoEnvironmentFile);
        // zorbat -w needs a settings text: a user who has none anywhere makes a new book.
        bool settings_text = false;
        for (const std::string& directory :
             {std::string(run.settings.program_directory),
              std::string(run.settings.files_directory), std::string(), settings}) {
            settings_text =
                settings_text || platform::file_system().file_exists(directory + "ZORLAN.cfg");
        }
        if (!settings_text) platform::out_printf("%s", kMsgNoSettingsAnywhere);
        platform::out_printf("%s", kMsgNoEnvironmentFileEnd);
        return 1;
    }
    return 0;
}

}  // namespace zorlan
