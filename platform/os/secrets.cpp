#include "platform/os/secrets.h"

#include <errno.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/resource.h>

namespace platform {

void forbid_core_dumps() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_CORE, &limit) == 0) {
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &limit);
    }
}

void wipe(void* bytes, std::size_t n) {
    if (bytes != nullptr && n > 0) ::explicit_bzero(bytes, n);
}

void wipe(std::string& text) {
    // Bytes beyond the size may still hold an earlier, longer value.
    text.resize(text.capacity());
    wipe(text.data(), text.size());
    text.clear();
}

bool random_bytes(void* buffer, std::size_t n) {
    auto* at = static_cast<unsigned char*>(buffer);
    while (n > 0) {
        const ssize_t got = ::getrandom(at, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace platform
