#include "zorsift/same_file.h"

#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"

namespace zorsift {

bool same_file(const std::string& a, const std::string& b) {
    if (platform::dos_name::names_equal(a, b)) return true;
    return platform::file_system().same_file(a, b);
}

}  // namespace zorsift
