// Whether two names the user gave mean one file: the same name in another letter case, as
// on DOS, or two routes the file layer finds to one file ("./a", "/home/me/a" and "a").
#pragma once

#include <string>

#include "platform/os/file_system.h"

namespace zorsift {

bool same_file(platform::FileSystem& fs, const std::string& a, const std::string& b);

}  // namespace zorsift
