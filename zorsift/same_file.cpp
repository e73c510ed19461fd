#include "zorsift/same_file.h"

#include "platform/os/dos_name.h"

namespace zorsift {

bool same_file(platform::FileSystem& fs, const std::string& a, const std::string& b) {
    if (platform::dos_name::names_equal(a, b)) return true;
    return fs.same_file(a, b);
}

}  // namespace zorsift
