// lha's entry: the command-line words (Shift-JIS, without the program name) to a command,
// its exit code back.
#pragma once

#include <string>
#include <vector>

namespace platform {
class FileSystem;
}

namespace lha {

// fs: the file system the command works on.
int lha_main(platform::FileSystem& fs, const std::vector<std::string>& args);

}  // namespace lha
