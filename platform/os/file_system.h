// The file layer: DOS-style file access by handle, with the name rules of the system
// (both "\\" and "/" separate directories, names compare without regard to ASCII case).
//
// Paths are Shift-JIS bytes.  The real implementation converts them to the OS's encoding
// and resolves each component case-insensitively; the in-memory one keeps a tree of its own.
// Which one the system uses is chosen with install_file_system (tests install a fake).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_view.h"
#include "platform/os/scoped_install.h"

namespace platform {

enum class OpenMode {
    read,        // an existing file, reading only
    read_write,  // an existing file, reading and writing
    create,      // reading and writing; created empty when missing, never truncated
    replace,     // reading and writing; created when missing, emptied when present
    // Reading and writing, for a work file in a directory others may share: created when
    // missing so that only this user can read or write it; emptied when present.  Refused
    // when the name is a symbolic link or anything but a plain file of this user, so that
    // nobody can have the file written where a link of theirs points, or read it.
    private_file,
    // Reading and writing, for an output that grows from run to run in a directory others
    // may share (a text output appended to): created when missing so that only this user
    // can read or write it; kept as it is when present.  Refused, as private_file is, when
    // the name is a symbolic link or anything but a plain file of this user with no other
    // name (a hard link to a file of the book has two); last_error then says kLink or
    // kNotOwn.
    own_file,
};

// What lies between a directory and a path below it (see FileSystem::path_below).
enum class PathBelow {
    plain,    // every part that exists is reached without a link and is this user's
    link,     // a part is a symbolic link
    foreign,  // a part belongs to another user
};

// Last-write stamp in the form of a DOS directory entry.
// date: bits 9-15 year - 1980, bits 5-8 month, bits 0-4 day.
// time: bits 11-15 hour, bits 5-10 minute, bits 0-4 seconds / 2.
struct DosStamp {
    std::uint16_t date = 0;
    std::uint16_t time = 0;

    static DosStamp from_fields(int year, int month, int day, int hour, int minute, int second);
    int year() const { return (date >> 9) + 1980; }
    int month() const { return (date >> 5) & 0x0F; }
    int day() const { return date & 0x1F; }
    int hour() const { return time >> 11; }
    int minute() const { return (time >> 5) & 0x3F; }
    int second() const { return (time & 0x1F) * 2; }
    bool operator==(const DosStamp&) const = default;
};

// Causes of a failed call, as the C library numbers them (a real file system gives any of
// its numbers; these are the ones the system and its tests name).
namespace file_error {
inline constexpr int kNone = 0;
inline constexpr int kNoEntry = 2;
inline constexpr int kIo = 5;
inline constexpr int kBadHandle = 9;
inline constexpr int kAccess = 13;
inline constexpr int kNoSpace = 28;
// A symbolic link where none is followed (a lock file), and a file that is not a plain file
// of this user with no other name.
inline constexpr int kLink = 40;
inline constexpr int kNotOwn = 1;
}  // namespace file_error

// lock: another holder has the lock.
inline constexpr int kLockHeld = -2;

// What one write_placed put down: all the bytes, or those before the failure and its cause.
struct WriteOutcome {
    bool ok = false;
    std::uint64_t written = 0;
    int error = file_error::kNone;
};

struct FileInfo {
    std::int64_t length = 0;
    DosStamp stamp;
    bool regular = true;     // false for a device, a pipe or a socket
    bool read_only = false;  // no write permission at all, as the DOS attribute
    bool readable = true;    // this user may read it
    // What tells one state of the file from another by its name, as vdirsyncer tells the
    // items of a vdir: the last data change to the nanosecond and the file's number (a
    // file that took another's place by a rename has another number).
    std::int64_t modified_ns = 0;
    std::uint64_t inode = 0;
};

// One name of a directory, with what stat gives of it (a subdirectory, a link or a device
// is not regular; its other fields are then unset).
struct DirectoryItem {
    std::string name;
    bool regular = false;
    FileInfo info;
};

// What tells one state of an open file from another: its length and the times of its last
// data and status change, to the nanosecond where the file system keeps them.  Two equal
// versions mean that nobody wrote the file in between, as far as the system can tell.
struct FileVersion {
    std::int64_t length = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const FileVersion&) const = default;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // A handle (>= 0), or -1 when the file cannot be opened in that mode.
    virtual int open(std::string_view path, OpenMode mode) = 0;
    virtual int close(int handle) = 0;
    // Bytes transferred (fewer than asked at the end of the file), or -1 on error.  A file
    // that has no positions (a pipe, a named pipe) gives the bytes that come next, whatever
    // the offset, and its length says nothing of how many will come: read it to its end.
    virtual std::int64_t read_at(int handle, std::uint64_t offset, void* buffer,
                                 std::size_t size) = 0;
    // Writing past the end extends the file; the gap reads as zero bytes.  A file that has
    // no positions (a pipe, a terminal) takes the bytes where it stands, whatever the offset.
    virtual std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                                  std::size_t size) = 0;
    // Why the last read_at, write_at, sync or lock failed (a file_error number, or another number
    // of the C library); kNone after one that succeeded, or when the failure had no cause to give.
    // The system reads the cause here, never in errno.
    virtual int last_error() const = 0;
    // The bytes the last write_at put down from its offset on: all of them after one that
    // succeeded, those before the failure after one that failed (where a full disk or a bad
    // sector stopped it).  A layer that cannot tell gives 0 after a failure.
    virtual std::uint64_t last_written() const { return 0; }
    // write_at for writers on several threads: the outcome comes back with the call instead
    // of through last_error and last_written, so that each writer learns its own.  Where
    // concurrent_writes says so, several threads may write through one handle at once (and
    // make no other call meanwhile); through any other layer they take turns.
    virtual bool concurrent_writes() const { return false; }
    virtual WriteOutcome write_placed(int handle, std::uint64_t offset, const void* buffer,
                                      std::size_t size) {
        WriteOutcome outcome;
        outcome.ok = write_at(handle, offset, buffer, size) == static_cast<std::int64_t>(size);
        outcome.written = outcome.ok ? size : last_written();
        outcome.error = outcome.ok ? file_error::kNone : last_error();
        return outcome;
    }
    // The first size bytes of an open file as memory to read (file_view.h): mapped where the
    // layer can map files, read into memory otherwise; nullptr when they cannot be had (the
    // cause in last_error).
    virtual std::unique_ptr<FileView> view(int handle, std::size_t size);
    virtual std::int64_t length(int handle) = 0;
    // Cuts or extends the file to exactly size bytes; 0 or -1.
    virtual int resize(int handle, std::uint64_t size) = 0;
    // Puts what was written through the handle on stable storage, with what it takes to read
    // it back (the file's length): after 0, a power cut does not lose it.  0 or -1 (the
    // cause in last_error).  The real layer leaves out a flush where this process has written
    // nothing to the file since its last one (a flush waits for the disk even then).
    virtual int sync(int handle) = 0;
    // Lets the system start putting what was written through the handle on the disk now,
    // without waiting for it, so that a later sync has less to wait for.  Only a hint: it
    // changes nothing that is read, and a layer without disks ignores it.
    virtual void start_writeback(int) {}
    // The same for a directory's entries: files created, renamed or removed in it (the real
    // layer flushes a directory the first time in a run, then after this process changed it).
    virtual int sync_directory(std::string_view path) = 0;

    // The names in the directory at path are taken as written, case and all, as other
    // programs take them (a vdir tells "a.vcf" from "A.vcf"): a name there that does not
    // exist as written is not looked for in other cases.  The directory's own name keeps
    // the rules.  A layer that keeps names of its own may ignore it.
    virtual void names_as_written(std::string_view) {}

    // Puts everything written to the file system that holds path on stable storage, for a
    // program that wrote many files and then flushes them together (one wait for the disk,
    // not one a file).  It flushes other programs' writes there too.  0, or -1 when the
    // layer cannot: the caller then flushes each file.
    virtual int sync_file_system(std::string_view) { return -1; }

    // An advisory lock on the file at path (created empty when missing), for one holder at
    // a time: a second lock of the same file, from another process or from this one, is
    // refused while it is held.  It is held until unlock or the end of the process, however
    // it ends, and whatever else opens and closes the file meanwhile.  who (the program)
    // goes into the file with the process number, "zorlan (pid 1234)", for whoever is
    // refused.  A lock number (>= 0); kLockHeld, with the holder's words in holder (empty
    // when it left none yet); or -1 when the file cannot be opened or created (the cause in
    // last_error: kLink for a symbolic link, which is never followed, kNotOwn for anything
    // but a plain file of this user with no other name, which is never written).  Locks keep
    // nobody out who does not ask for one.
    virtual int lock(std::string_view path, std::string_view who, std::string& holder) = 0;
    // Gives a lock up and clears the holder's words; 0 or -1.
    virtual int unlock(int lock) = 0;
    // Clears the holder's words of a lock that stays held until the process ends, for a
    // break handler: it neither allocates nor frees.
    virtual void clear_holder(int) {}
    // The version of an open file; 0 or -1.  A file layer that keeps no times gives the
    // length alone.
    virtual int version(int handle, FileVersion& version) {
        version = FileVersion{};
        version.length = length(handle);
        return version.length < 0 ? -1 : 0;
    }

    // Gives the file open as `to` the access rights (the permission bits) of the one open
    // as `from`, for a private work file that is about to take another file's place: it
    // then reaches whom that file did.  0 or -1.  A layer that keeps no rights does nothing.
    virtual int copy_access(int, int) { return 0; }

    // 0 or -1, as the DOS calls.
    virtual int remove(std::string_view path) = 0;
    virtual int rename(std::string_view from, std::string_view to) = 0;
    // Renames from to to in one step, an existing file at to (not a directory) taking no
    // part any more: whoever looks finds the old file or the new one, never neither.  A
    // layer that cannot do it in one step removes to first.  0 or -1.
    virtual int replace(std::string_view from, std::string_view to) {
        if (!file_exists(from)) return -1;
        remove(to);
        return rename(from, to);
    }
    virtual bool file_exists(std::string_view path) = 0;
    virtual bool directory_exists(std::string_view path) = 0;
    // Whether this user may create files in the directory ("" is the current one).  A
    // layer that keeps no owners says yes.
    virtual bool directory_writable(std::string_view) { return true; }
    // The parts of relative below directory (separated by either separator), as far as they
    // exist, looked at without following a symbolic link: link when one of them is one,
    // foreign when one belongs to another user, plain otherwise (a part that does not exist
    // ends the search).  directory itself is the caller's and may be reached through links.
    // A layer that keeps no links or owners says plain.
    virtual PathBelow path_below(std::string_view, std::string_view) { return PathBelow::plain; }
    // Anything but a directory; -1 when there is nothing (or a directory) at path.
    virtual int stat(std::string_view path, FileInfo& info) = 0;
    // The names of the directory at path (not "." and ".."), in no order, each with its
    // stat, a symbolic link as not regular (it is not followed).  0, or -1 when there is no
    // directory to read.  A layer that cannot list directories says -1.
    virtual int list_directory(std::string_view, std::vector<DirectoryItem>& items) {
        items.clear();
        return -1;
    }
    // Sets the last-write stamp (used to make dated fixtures); 0 or -1.
    virtual int set_stamp(std::string_view path, DosStamp stamp) = 0;
    // Creates the directory and any missing parent; 0 when it exists afterwards, -1 when it
    // cannot be made (a file stands in the way, no permission).
    virtual int make_directory(std::string_view path) = 0;
    // As make_directory, but the last directory, when this call makes it, is this user's
    // alone: nobody else may list, enter or change it.  One that exists keeps its rights.  A
    // layer that keeps no rights makes it as make_directory does.
    virtual int make_private_directory(std::string_view path) { return make_directory(path); }
    // The OS name of a path after the name rules, for handing to another program.
    virtual std::string native_path(std::string_view path) = 0;
    // The current directory as an absolute path ending in "/", for naming a relative path
    // to the user; "" when it cannot be told.  A layer that resolves every name from its
    // root has "/".
    virtual std::string current_directory() { return "/"; }
    // Whether two paths reach one file, however they are spelt (another directory route, an
    // absolute path, a link).  A file layer that knows only names compares them resolved.
    virtual bool same_file(std::string_view a, std::string_view b) {
        return native_path(a) == native_path(b);
    }
};

// A DOS stamp (local time) as seconds since 1970-01-01 UTC, and back, in the local time
// zone, as archive headers of other systems carry it.
std::int64_t unix_time_of(DosStamp stamp);
DosStamp dos_stamp_of(std::int64_t unix_time);

// The file system the system works on: the real one unless a test installed another.
FileSystem& file_system();
// Installs fs (not owned) and returns the previous one; nullptr goes back to the real one.
FileSystem* install_file_system(FileSystem* fs);

// The real file system, for code that must reach the disk whatever is installed.
FileSystem& host_file_system();

using ScopedFileSystem = ScopedInstall<FileSystem, install_file_system>;

}  // namespace platform
