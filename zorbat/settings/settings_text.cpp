#include "zorbat/settings/settings_text.h"

#include <cstring>
#include <string>

#include "platform/os/sjis.h"
#include "platform/os/user_directories.h"
#include "zorbat/base/input_line.h"

namespace zorbat {

void extract_value(const char* line, char* value) {
    std::memset(value, 0, kSettingSize);
    int tabs = 0;
    const char* start = nullptr;
    const char* end = nullptr;
    for (const char* p = line; *p != '\0'; ++p) {
        if (*p == '\t') {
            ++tabs;
            if (tabs == 2) start = p + 1;
            if (tabs == 3) {
                end = p;
                break;
            }
        }
    }
    if (start == nullptr) return;
    if (end == nullptr) end = start + std::strlen(start);
    std::string_view text(start, static_cast<std::size_t>(end - start));
    std::size_t n = platform::sjis::cut_length(text, kSettingSize - 1);
    std::memcpy(value, text.data(), n);
    if (std::strncmp(value, "NULL", 4) == 0) std::memset(value, 0, kSettingSize);
}

bool line_selects(const char* line, const char* key) {
    std::size_t n = std::strlen(key);
    if (std::strncmp(line, key, n) != 0) return false;
    if (std::strcmp(key, "adr") == 0 && line[n] == '1') return false;
    if (std::strcmp(key, "ets") == 0 && line[n] == '1') return false;
    return true;
}

namespace {

// Takes editor, dbms and temp from one settings text; false when it cannot be opened.
bool read_three_values(const std::string& path) {
    RunState& run = run_state();
    platform::TextReader reader;
    if (!reader.open(path)) return false;
    char line[kStartupLineSize];
    char value[kSettingSize];
    struct Target {
        const char* key;
        char* buffer;
    };
    const Target targets[] = {{"editor", run.editor}, {"dbms", run.dbms}, {"temp", run.temp}};
    while (read_input_line(reader, line, sizeof line)) {
        if (line[0] == '!') continue;
        extract_value(line, value);
        for (const Target& t : targets) {
            if (line_selects(line, t.key)) std::memcpy(t.buffer, value, kSettingSize);
        }
    }
    reader.close();
    return true;
}

}  // namespace

void read_startup_settings() {
    RunState& run = run_state();
    // A settings text in the current directory counts even when the program's directory has
    // none: otherwise zorbat would work on another database than the zorlan started here.
    // An installed zorbat reads the user's settings text after the one beside the program,
    // as zorlan reads the user's environment file.  When none of them has one, the settings
    // directory's (zorbat --new-book writes it there even where the program's directory is
    // writable), alone, as zorlan does.
    bool found = read_three_values(run.program_directory + "ZORLAN.cfg");
    const bool stands_in = run.files_directory != run.program_directory;
    if (stands_in) found = read_three_values(run.files_directory + "ZORLAN.cfg") || found;
    found = read_three_values("ZORLAN.cfg") || found;
    const std::string settings = platform::user_settings_directory();
    if (!found && !stands_in && !settings.empty()) read_three_values(settings + "ZORLAN.cfg");
}

}  // namespace zorbat
