#include "platform/os/user_directories.h"

#include <optional>

#include "platform/os/environment.h"
#include "platform/os/file_system.h"

namespace platform {

namespace {

// $variable/zorlan/, or $HOME/fallback/zorlan/.
std::string user_directory(const char* variable, const char* fallback) {
    Environment& env = environment();
    std::optional<std::string> base = env.get(variable);
    if (base && !base->empty() && (*base)[0] == '/') {
        if (base->back() != '/') *base += '/';
        return *base + "zorlan/";
    }
    std::optional<std::string> home = env.get("HOME");
    if (!home || home->empty()) return "";
    if (home->back() != '/') *home += '/';
    return *home + fallback + "/zorlan/";
}

}  // namespace

std::string user_settings_directory() {
    return user_directory("XDG_CONFIG_HOME", ".config");
}

std::string user_data_directory() {
    return user_directory("XDG_DATA_HOME", ".local/share");
}

std::string own_files_directory(const std::string& program_directory) {
    if (file_system().directory_writable(program_directory)) return program_directory;
    std::string user = user_settings_directory();
    return user.empty() ? program_directory : user;
}

std::string own_file(const std::string& program_directory, std::string_view name) {
    const std::string own = own_files_directory(program_directory) + std::string(name);
    if (file_system().file_exists(own)) return own;
    const std::string user = user_settings_directory();
    if (!user.empty() && file_system().file_exists(user + std::string(name))) {
        return user + std::string(name);
    }
    return own;
}

}  // namespace platform
