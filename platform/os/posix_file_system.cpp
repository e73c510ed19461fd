// The real file layer over POSIX calls, with DOS name rules: when a path does not exist
// as written, each component is looked up without regard to ASCII case in its directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/os/charset.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "platform/os/scoped_install.h"

namespace platform {

namespace {

std::string join(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

bool native_exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of directory dir whose name equals name (Shift-JIS) without regard to case.
bool find_entry(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    bool hit = false;
    while (struct dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (dos_name::names_equal(charset::locale_to_sjis(entry), name)) {
            found = entry;
            hit = true;
            break;
        }
    }
    ::closedir(d);
    return hit;
}

// The directories whose names are taken as written (native paths, as resolved).
std::set<std::string>& exact_directories() {
    static std::set<std::string> dirs;
    return dirs;
}

std::string resolve(std::string_view path) {
    std::vector<std::string> parts = dos_name::components(path);
    bool absolute = dos_name::is_absolute(path);
    if (parts.empty()) return absolute ? "/" : ".";

    std::string direct = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) direct += '/';
        direct += charset::sjis_to_locale(parts[i]);
    }
    if (native_exists(direct)) return direct;
    // A name in a directory whose names are taken as written is not looked for in other
    // cases (nor, for a new file, compared with every name there).
    const std::size_t slash = direct.rfind('/');
    if (slash != std::string::npos && slash > 0 &&
        exact_directories().count(direct.substr(0, slash)) != 0) {
        return direct;
    }

    std::string base = absolute ? "/" : "";
    bool searching = true;
    for (const std::string& part : parts) {
        std::string written = join(base, charset::sjis_to_locale(part));
        if (!searching || part == ".." || native_exists(written)) {
            base = written;
            continue;
        }
        std::string entry;
        if (find_entry(base, part, entry)) {
            base = join(base, entry);
        } else {
            base = written;  // missing from here on: the rest stays as written
            searching = false;
        }
    }
    return base;
}

time_t time_of(DosStamp stamp) {
    struct tm tm {};
    tm.tm_year = stamp.year() - 1900;
    tm.tm_mon = stamp.month() - 1;
    tm.tm_mday = stamp.day();
    tm.tm_hour = stamp.hour();
    tm.tm_min = stamp.minute();
    tm.tm_sec = stamp.second();
    tm.tm_isdst = -1;
    return ::mktime(&tm);
}

DosStamp stamp_of(time_t t) {
    struct tm tm;
    ::localtime_r(&t, &tm);
    return DosStamp::from_fields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                 tm.tm_min, tm.tm_sec);
}

void info_of(const struct stat& st, FileInfo& info) {
    info.length = static_cast<std::int64_t>(st.st_size);
    info.stamp = stamp_of(st.st_mtime);
    info.regular = S_ISREG(st.st_mode);
    info.read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    info.modified_ns =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    info.inode = static_cast<std::uint64_t>(st.st_ino);
}

// A work file only this user reaches: made new with mode 0600, or, when one is there already,
// taken only if it is a plain file of this user with no other name, then emptied.  A
// symbolic link is never followed (O_NOFOLLOW), so a link planted in a shared directory
// cannot send the writes elsewhere.
int open_private(const std::string& native) {
    // O_NONBLOCK: a FIFO planted under the name cannot hold the open up; it is refused below.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd;
    do {
        fd = ::open(native.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
    do {
        fd = ::open(native.c_str(), kFlags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1 || ::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// An output of this user's that goes on from run to run: made new with mode 0600, or, when
// one is there already, taken as it is only if it is a plain file of this user with no other
// name that somebody may write.  As for a work file, a symbolic link is never followed.
// cause: kLink or kNotOwn for what is refused under the name, else the system's number.
int open_own(const std::string& native, int& cause) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd;
    do {
        fd = ::open(native.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) return fd;
    cause = errno;
    struct stat st;
    if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) cause = file_error::kLink;
    if (cause != EEXIST) return -1;
    do {
        fd = ::open(native.c_str(), kFlags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        cause = errno;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1) {
        ::close(fd);
        cause = file_error::kNotOwn;
        return -1;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        ::close(fd);
        cause = file_error::kAccess;
        return -1;
    }
    return fd;
}

// What this process has flushed: a flush waits for the disk even when there is nothing to
// write (it empties the drive's cache), so a sync is left out where this process has
// written nothing since its last one.  A file counts by its inode, whatever handle wrote
// it; a handle opened for writing makes its file unflushed until its first sync (it may hold
// what a killed program wrote), and so does every write or resize through a handle.  A
// directory is unflushed until its first sync in this run, and again after this process
// created, removed or renamed a file in it.
class FlushState {
  public:
    using Id = std::pair<dev_t, ino_t>;

    void opened(int fd, bool writable) {
        struct stat st;
        if (!writable || ::fstat(fd, &st) != 0) return;
        files_[fd] = {st.st_dev, st.st_ino};
        clean_files_.erase(files_[fd]);
    }
    void closed(int fd) { files_.erase(fd); }
    void written(int fd) {
        auto it = files_.find(fd);
        if (it != files_.end()) clean_files_.erase(it->second);
    }
    bool file_clean(int fd) const {
        auto it = files_.find(fd);
        return it != files_.end() && clean_files_.count(it->second) != 0;
    }
    void file_synced(int fd) {
        auto it = files_.find(fd);
        if (it != files_.end()) clean_files_.insert(it->second);
    }

    // An entry of native's directory was made, removed or renamed.
    void entry_changed(const std::string& native) {
        const std::size_t slash = native.rfind('/');
        const std::string dir = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : native.substr(0, slash);
        Id id;
        if (directory_id(dir, id)) clean_dirs_.erase(id);
    }
    bool directory_clean(const std::string& native) const {
        Id id;
        return directory_id(native, id) && clean_dirs_.count(id) != 0;
    }
    void directory_synced(const std::string& native) {
        Id id;
        if (directory_id(native, id)) clean_dirs_.insert(id);
    }

  private:
    static bool directory_id(const std::string& native, Id& id) {
        struct stat st;
        if (::stat(native.c_str(), &st) != 0) return false;
        id = {st.st_dev, st.st_ino};
        return true;
    }

    std::map<int, Id> files_;  // the handles open for writing
    std::set<Id> clean_files_;
    std::set<Id> clean_dirs_;
};

class PosixFileSystem final : public FileSystem {
  public:
    int open(std::string_view path, OpenMode mode) override {
        const std::string native = resolve(path);
        const bool may_create = mode != OpenMode::read && mode != OpenMode::read_write;
        const bool created = may_create && !native_exists(native);
        int cause = file_error::kNone;
        const int fd = mode == OpenMode::private_file ? open_private(native)
                       : mode == OpenMode::own_file   ? open_own(native, cause)
                                                      : open_plain(native, mode);
        if (fd < 0) {
            if (mode == OpenMode::own_file) error_ = cause;
            return -1;
        }
        flushes_.opened(fd, mode != OpenMode::read);
        if (created) flushes_.entry_changed(native);
        return fd;
    }

    int close(int handle) override {
        flushes_.closed(handle);
        return handle >= 0 && ::close(handle) == 0 ? 0 : -1;
    }

  private:
    int open_plain(const std::string& native, OpenMode mode) {
        int flags = O_CLOEXEC;
        switch (mode) {
            case OpenMode::read:
                flags |= O_RDONLY;
                break;
            case OpenMode::read_write:
                flags |= O_RDWR;
                break;
            case OpenMode::create:
                flags |= O_RDWR | O_CREAT;
                break;
            case OpenMode::replace:  // emptied below, once the file is known to be writable
            case OpenMode::private_file:
            case OpenMode::own_file:
                flags |= O_RDWR | O_CREAT;
                break;
        }
        int fd;
        do {
            fd = ::open(native.c_str(), flags, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return -1;
        struct stat st;
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        // A file without any write permission is read-only as the DOS attribute makes it:
        // it refuses writing even to root, whom the permission bits would let through.
        const bool read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        // An empty file is not cut again: on ext4 that marks a file rewritten in place, whose
        // every written page close() then pushes to the disk.
        const bool empty = S_ISREG(st.st_mode) && st.st_size == 0;
        if ((mode != OpenMode::read && read_only) ||
            (mode == OpenMode::replace && !empty && ::ftruncate(fd, 0) != 0)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

  public:
    std::int64_t read_at(int handle, std::uint64_t offset, void* buffer,
                         std::size_t size) override {
        error_ = file_error::kNone;
        auto* p = static_cast<char*>(buffer);
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::pread(handle, p + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == ESPIPE) n = ::read(handle, p + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error_ = errno;
                return -1;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        error_ = file_error::kNone;
        flushes_.written(handle);
        const auto* p = static_cast<const char*>(buffer);
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::pwrite(handle, p + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == ESPIPE) n = ::write(handle, p + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : file_error::kNone;
                written_ = done;
                return -1;
            }
            done += static_cast<std::size_t>(n);
        }
        written_ = done;
        return static_cast<std::int64_t>(done);
    }

    int last_error() const override { return error_; }
    std::uint64_t last_written() const override { return written_; }

    bool concurrent_writes() const override { return true; }
    WriteOutcome write_placed(int handle, std::uint64_t offset, const void* buffer,
                              std::size_t size) override {
        {
            std::lock_guard<std::mutex> held(placed_lock_);
            flushes_.written(handle);
        }
        WriteOutcome outcome;
        const auto* p = static_cast<const char*>(buffer);
        while (outcome.written < size) {
            ssize_t n = ::pwrite(handle, p + outcome.written, size - outcome.written,
                                 static_cast<off_t>(offset + outcome.written));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                outcome.error = n < 0 ? errno : file_error::kNone;
                return outcome;
            }
            outcome.written += static_cast<std::uint64_t>(n);
        }
        outcome.ok = true;
        return outcome;
    }

    std::unique_ptr<FileView> view(int handle, std::size_t size) override {
        error_ = file_error::kNone;
        if (std::unique_ptr<FileView> mapped = map_view(handle, size)) return mapped;
        std::unique_ptr<FileView> read = read_into_view(*this, handle, size);
        if (read == nullptr && error_ == file_error::kNone) error_ = ENOMEM;
        return read;
    }

    std::int64_t length(int handle) override {
        struct stat st;
        return ::fstat(handle, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }

    int version(int handle, FileVersion& version) override {
        struct stat st;
        if (::fstat(handle, &st) != 0) return -1;
        version.length = static_cast<std::int64_t>(st.st_size);
        version.modified =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        version.changed =
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        return 0;
    }

    int resize(int handle, std::uint64_t size) override {
        flushes_.written(handle);
        return ::ftruncate(handle, static_cast<off_t>(size)) == 0 ? 0 : -1;
    }

    int copy_access(int from, int to) override {
        struct stat st;
        if (::fstat(from, &st) != 0) return -1;
        // The permission bits only: a set-user or set-group bit is never handed on.
        return ::fchmod(to, st.st_mode & 0777) == 0 ? 0 : -1;
    }

    int sync(int handle) override {
        error_ = file_error::kNone;
        if (flushes_.file_clean(handle)) return 0;
        int r;
        do {
            r = ::fdatasync(handle);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            error_ = errno;
            return -1;
        }
        flushes_.file_synced(handle);
        return 0;
    }

    void start_writeback(int handle) override {
#ifdef SYNC_FILE_RANGE_WRITE
        if (!flushes_.file_clean(handle)) ::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
        (void)handle;
#endif
    }

    void names_as_written(std::string_view path) override {
        std::string native = resolve(path);
        while (native.size() > 1 && native.back() == '/')
            native.pop_back();
        exact_directories().insert(native);
    }

    int sync_file_system(std::string_view path) override {
        const std::string native = path.empty() ? std::string(".") : resolve(path);
        const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        const int r = ::syncfs(fd);
        error_ = r == 0 ? file_error::kNone : errno;
        ::close(fd);
        return r == 0 ? 0 : -1;
    }

    int sync_directory(std::string_view path) override {
        const std::string native = resolve(path);
        int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error_ = errno;
            return -1;
        }
        error_ = file_error::kNone;
        int r = 0;
        if (!flushes_.directory_clean(native)) {
            do {
                r = ::fsync(fd);
            } while (r != 0 && errno == EINTR);
            if (r != 0) error_ = errno;
            if (r == 0) flushes_.directory_synced(native);
        }
        ::close(fd);
        return r == 0 ? 0 : -1;
    }

    // flock on a descriptor of its own: the lock belongs to that open file, so it is not
    // dropped when the program opens and closes the same file elsewhere (as a POSIX record
    // lock would be), it is not handed to child programs (close-on-exec), and the kernel
    // lets it go when the process ends, killed or not.
    int lock(std::string_view path, std::string_view who, std::string& holder) override {
        holder.clear();
        const std::string native = resolve(path);
        if (!native_exists(native)) flushes_.entry_changed(native);
        // A link planted under the lock's name would have its target emptied at every
        // unlock: it is never followed, and only a plain file of this user is taken.
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd;
        do {
            fd = ::open(native.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
        } while (fd < 0 && errno == EINTR);
        // A lock file this user may not write still locks; it only keeps no words.
        const bool writable = fd >= 0;
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(native.c_str(), O_RDONLY | kFlags);
        if (fd < 0) {
            error_ = errno;
            struct stat link;
            if (::lstat(native.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                error_ = file_error::kLink;
            }
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            st.st_nlink != 1) {
            ::close(fd);
            error_ = file_error::kNotOwn;
            return -1;
        }
        int r;
        do {
            r = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int cause = errno;
            if (cause == EWOULDBLOCK) holder = words_in(fd);
            ::close(fd);
            error_ = cause == EWOULDBLOCK ? file_error::kNone : cause;
            return cause == EWOULDBLOCK ? kLockHeld : -1;
        }
        if (writable) {
            const std::string words =
                std::string(who) + " (pid " + std::to_string(::getpid()) + ")\n";
            if (::ftruncate(fd, 0) == 0) write_at(fd, 0, words.data(), words.size());
        }
        error_ = file_error::kNone;
        locks_.insert(fd);
        return fd;
    }

    int unlock(int lock) override {
        if (locks_.erase(lock) == 0) return -1;
        // Cleared while still held, so the words of a later holder are never lost; a lock
        // file opened read-only keeps them.
        [[maybe_unused]] const int cleared = ::ftruncate(lock, 0);
        return ::close(lock) == 0 ? 0 : -1;
    }

    void clear_holder(int lock) override {
        [[maybe_unused]] const int cleared = ::ftruncate(lock, 0);
    }

    int remove(std::string_view path) override {
        std::string native = resolve(path);
        struct stat st;
        if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
        if (::unlink(native.c_str()) != 0) return -1;
        flushes_.entry_changed(native);
        return 0;
    }

    int rename(std::string_view from, std::string_view to) override {
        // As on DOS, an existing target is not replaced.
        std::string source = resolve(from);
        std::string target = resolve(to);
        if (!native_exists(source)) return -1;
        if (native_exists(target) && target != source) return -1;
        if (::rename(source.c_str(), target.c_str()) != 0) return -1;
        flushes_.entry_changed(source);
        flushes_.entry_changed(target);
        return 0;
    }

    int replace(std::string_view from, std::string_view to) override {
        std::string source = resolve(from);
        std::string target = resolve(to);
        if (!native_exists(source)) return -1;
        if (::rename(source.c_str(), target.c_str()) != 0) return -1;
        flushes_.entry_changed(source);
        flushes_.entry_changed(target);
        return 0;
    }

    bool file_exists(std::string_view path) override {
        struct stat st;
        return ::stat(resolve(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    bool directory_exists(std::string_view path) override {
        struct stat st;
        return ::stat(resolve(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    bool directory_writable(std::string_view path) override {
        const std::string native = path.empty() ? std::string(".") : resolve(path);
        return ::access(native.c_str(), W_OK | X_OK) == 0;
    }

    PathBelow path_below(std::string_view directory, std::string_view relative) override {
        std::string native = resolve(directory);
        for (const std::string& part : dos_name::components(relative)) {
            std::string written = join(native, charset::sjis_to_locale(part));
            std::string entry;
            if (!native_exists(written) && find_entry(native, part, entry)) {
                written = join(native, entry);
            }
            struct stat st;
            if (::lstat(written.c_str(), &st) != 0) return PathBelow::plain;
            if (S_ISLNK(st.st_mode)) return PathBelow::link;
            if (st.st_uid != ::geteuid()) return PathBelow::foreign;
            if (!S_ISDIR(st.st_mode)) return PathBelow::plain;
            native = written;
        }
        return PathBelow::plain;
    }

    int stat(std::string_view path, FileInfo& info) override {
        struct stat st;
        const std::string native = resolve(path);
        if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
        info_of(st, info);
        info.readable = ::access(native.c_str(), R_OK) == 0;
        return 0;
    }

    int list_directory(std::string_view path, std::vector<DirectoryItem>& items) override {
        items.clear();
        const std::string native = path.empty() ? std::string(".") : resolve(path);
        DIR* d = ::opendir(native.c_str());
        if (d == nullptr) return -1;
        const int dir_fd = ::dirfd(d);
        while (struct dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            DirectoryItem item;
            // ASCII is itself in every codeset the system meets (a vdir's names mostly are).
            bool ascii = true;
            for (char c : name)
                ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            item.name = ascii ? name : charset::locale_to_sjis(name);
            struct stat st;
            // A link is not followed: it is no item of the directory's own.
            if (::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(st.st_mode)) {
                item.regular = true;
                info_of(st, item.info);
                item.info.readable = (st.st_mode & S_IRUSR) != 0 || ::geteuid() == 0;
            }
            items.push_back(std::move(item));
        }
        ::closedir(d);
        return 0;
    }

    int set_stamp(std::string_view path, DosStamp stamp) override {
        time_t t = time_of(stamp);
        struct timespec times[2] = {{t, 0}, {t, 0}};
        return ::utimensat(AT_FDCWD, resolve(path).c_str(), times, 0) == 0 ? 0 : -1;
    }

    int make_directory(std::string_view path) override {
        return make_directories(path, 0777);
    }

    int make_private_directory(std::string_view path) override {
        return make_directories(path, 0700);
    }

    // The directories of path that are missing, the last one with the rights of mode (the
    // umask may take some away), those above it as the umask says.
    int make_directories(std::string_view path, mode_t mode) {
        std::vector<std::string> parts = dos_name::components(path);
        std::string prefix = dos_name::is_absolute(path) ? "/" : "";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            prefix += parts[i];
            std::string native = resolve(prefix);
            struct stat st;
            if (::stat(native.c_str(), &st) != 0) {
                const mode_t rights = i + 1 == parts.size() ? mode : 0777;
                if (::mkdir(native.c_str(), rights) != 0 && errno != EEXIST) return -1;
                if (::stat(native.c_str(), &st) != 0) return -1;
            }
            if (!S_ISDIR(st.st_mode)) return -1;
            prefix += '/';
        }
        return 0;
    }

    std::string native_path(std::string_view path) override {
        return resolve(path);
    }

    std::string current_directory() override {
        std::string directory(256, '\0');
        while (::getcwd(directory.data(), directory.size()) == nullptr) {
            if (errno != ERANGE || directory.size() > 65536) return {};
            directory.resize(directory.size() * 2);
        }
        directory.resize(std::char_traits<char>::length(directory.c_str()));
        if (directory.back() != '/') directory += '/';
        return charset::locale_to_sjis(directory);
    }

    // Two existing files are one when they are the same inode; otherwise only the names
    // can tell, compared without regard to case.
    bool same_file(std::string_view a, std::string_view b) override {
        std::string x = resolve(a), y = resolve(b);
        struct stat sx, sy;
        if (::stat(x.c_str(), &sx) == 0 && ::stat(y.c_str(), &sy) == 0) {
            return sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino;
        }
        // A file not there yet is the one it would be once made, whatever the case of its
        // letters (the rule of the names).
        return dos_name::names_equal(charset::locale_to_sjis(x), charset::locale_to_sjis(y));
    }

  private:
    // The first line of a lock file: its holder's words.
    static std::string words_in(int fd) {
        char buffer[256];
        ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
        std::string words(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
        return words.substr(0, words.find('\n'));
    }

    int error_ = file_error::kNone;
    std::uint64_t written_ = 0;  // by the last write_at
    std::mutex placed_lock_;     // the writers of write_placed share flushes_
    std::set<int> locks_;
    FlushState flushes_;
};

InstalledService<FileSystem> installed;

}  // namespace

DosStamp DosStamp::from_fields(int year, int month, int day, int hour, int minute, int second) {
    DosStamp s;
    s.date = static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    s.time = static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
    return s;
}

std::int64_t unix_time_of(DosStamp stamp) {
    return static_cast<std::int64_t>(time_of(stamp));
}

DosStamp dos_stamp_of(std::int64_t unix_time) {
    return stamp_of(static_cast<time_t>(unix_time));
}

FileSystem& host_file_system() {
    static PosixFileSystem fs;
    return fs;
}

FileSystem& file_system() {
    return installed.get(host_file_system());
}

FileSystem* install_file_system(FileSystem* fs) {
    return installed.install(fs);
}

}  // namespace platform
