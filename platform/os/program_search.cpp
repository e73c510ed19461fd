#include "platform/os/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/os/dos_name.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"

namespace platform {

namespace {

bool is_executable(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(native.c_str(), X_OK) == 0;
}

// The names a program may have on disk: a DOS executable's base name first, then the name
// as written.
std::vector<std::string> candidates(std::string_view name) {
    std::vector<std::string> names;
    std::string_view base = dos_name::base_name(name);
    std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        std::string ext = dos_name::upper(base.substr(dot + 1));
        if (ext == "EXE" || ext == "COM") {
            names.emplace_back(name.substr(0, name.size() - base.size() + dot));
        }
    }
    names.emplace_back(name);
    return names;
}

std::string in_directory(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && !dos_name::is_separator(path, path.size() - 1)) path += '/';
    path += name;
    return path;
}

std::string first_executable(const std::vector<std::string>& paths) {
    FileSystem& fs = host_file_system();
    for (const std::string& path : paths) {
        std::string native = fs.native_path(path);
        if (is_executable(native)) return native;
    }
    return std::string();
}

}  // namespace

std::string find_program(std::string_view name, Search search) {
    if (name.empty()) return std::string();
    std::vector<std::string> names = candidates(name);
    if (dos_name::after_last_separator(name) != 0) return first_executable(names);

    std::vector<std::string> directories;
    if (search == Search::own_directory_then_path) {
        std::string own = environment().own_path();
        std::string_view dir = dos_name::directory_prefix(own);
        if (!dir.empty()) directories.emplace_back(dir);
    }
    // Empty entries of PATH would mean the current directory, which is never searched.
    std::string path = environment().get("PATH").value_or(std::string());
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t colon = path.find(':', start);
        if (colon == std::string::npos) colon = path.size();
        if (colon > start) directories.push_back(path.substr(start, colon - start));
        start = colon + 1;
    }

    for (const std::string& dir : directories) {
        std::vector<std::string> paths;
        for (const std::string& n : names)
            paths.push_back(in_directory(dir, n));
        std::string found = first_executable(paths);
        if (!found.empty()) return found;
    }
    return std::string();
}

}  // namespace platform
