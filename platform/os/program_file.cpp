#include "platform/os/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/file_system.h"

namespace platform {

namespace {

bool write_all(int fd, const char* p, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The copy of native with the bytes added, renamed over it.
int replace_with_extended_copy(const std::string& native, const char* bytes, std::size_t size) {
    struct stat st;
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    int in = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return -1;
    std::string temporary = native + ".uils-new";
    int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return -1;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!write_all(out, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    ok = ok && write_all(out, bytes, size) && ::fchmod(out, st.st_mode & 07777) == 0 &&
         ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), native.c_str()) == 0) return 0;
    ::unlink(temporary.c_str());
    return -1;
}

}  // namespace

int append_to_program_file(std::string_view path, const void* bytes, std::size_t size) {
    const char* data = static_cast<const char*>(bytes);
    FileSystem& fs = file_system();
    if (&fs == &host_file_system()) {
        std::string native = fs.native_path(path);
        int fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return errno == ETXTBSY ? replace_with_extended_copy(native, data, size) : -1;
        bool ok = write_all(fd, data, size);
        ok = ::close(fd) == 0 && ok;
        return ok ? 0 : -1;
    }
    int handle = fs.open(path, OpenMode::read_write);
    if (handle < 0) return -1;
    std::int64_t length = fs.length(handle);
    bool ok = length >= 0 && fs.write_at(handle, static_cast<std::uint64_t>(length), data, size) ==
                                 static_cast<std::int64_t>(size);
    fs.close(handle);
    return ok ? 0 : -1;
}

}  // namespace platform
