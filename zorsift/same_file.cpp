#include "zorsift/same_file.h"

#include "platform/dos_name.h"
#include "platform/file_system.h"

namespace zor::sift {

bool same_file(const std::string& a, const std::string& b) {
    if (platform::dos_name::names_equal(a, b)) return true;
    platform::FileSystem& fs = platform::file_system();
    return fs.native_path(a) == fs.native_path(b);
}

}  // namespace zor::sift
