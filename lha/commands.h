// The commands of lha over the file system they are given and the platform's console.  Each returns
// the exit code: 0 done, 1 something failed (a message on standard error says what).
#pragma once

#include "lha/options.h"

namespace platform {
class FileSystem;
}

namespace lha {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int add_members(platform::FileSystem& fs, const Options& options);      // a, u
int extract_members(platform::FileSystem& fs, const Options& options);  // x, e
int print_members(platform::FileSystem& fs, const Options& options);    // p
int list_members(platform::FileSystem& fs, const Options& options);     // l, v
int test_members(platform::FileSystem& fs, const Options& options);     // t

// The archive's name as lha opens it: ".lzh" is added to a name without extension that
// does not exist as written.
std::string archive_path(platform::FileSystem& fs, const std::string& name);

}  // namespace lha
