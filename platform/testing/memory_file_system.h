// An in-memory file system with the same name rules as the real one, for tests.
// It can record every write (to check the order in which an operation writes blocks)
// and can be told to fail reads, writes or syncs of a file, with the cause that last_error
// gives, to stop writing altogether after a number of writes (a program killed at that
// moment), and to run out of space.  It counts the writes of each file since its last sync
// (what a power cut would lose), and keeps locks as one process among others would see
// them: a lock that a test takes directly stands for another program's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"

namespace platform {

class MemoryFileSystem final : public FileSystem {
  public:
    struct Write {
        std::string path;  // the name as the file was created
        std::uint64_t offset;
        std::string bytes;
        bool operator==(const Write&) const = default;
    };

    MemoryFileSystem();
    ~MemoryFileSystem() override;

    int open(std::string_view path, OpenMode mode) override;
    int close(int handle) override;
    std::int64_t read_at(int handle, std::uint64_t offset, void* buffer, std::size_t size) override;
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override;
    int last_error() const override { return error_; }
    std::uint64_t last_written() const override { return written_; }
    std::int64_t length(int handle) override;
    int resize(int handle, std::uint64_t size) override;
    int sync(int handle) override;
    int sync_directory(std::string_view path) override;
    // Every file synced; logged as "*".
    int sync_file_system(std::string_view path) override;
    int lock(std::string_view path, std::string_view who, std::string& holder) override;
    int unlock(int lock) override;
    void clear_holder(int lock) override;
    // modified counts the writes and resizes the file has had.
    int version(int handle, FileVersion& version) override;
    int remove(std::string_view path) override;
    int rename(std::string_view from, std::string_view to) override;
    int replace(std::string_view from, std::string_view to) override;
    bool file_exists(std::string_view path) override;
    bool directory_exists(std::string_view path) override;
    bool directory_writable(std::string_view path) override;
    // A part marked foreign (set_foreign) stands for a link or another user's file.
    PathBelow path_below(std::string_view directory, std::string_view relative) override;
    // modified_ns counts the node's changes; inode numbers the nodes as they are made.
    int stat(std::string_view path, FileInfo& info) override;
    int list_directory(std::string_view path, std::vector<DirectoryItem>& items) override;
    int set_stamp(std::string_view path, DosStamp stamp) override;
    std::string native_path(std::string_view path) override;
    int make_directory(std::string_view path) override;

    // Test helpers.
    void write_file(std::string_view path, std::string_view bytes);
    // The whole file, or "" when it does not exist (see file_exists).
    std::string read_file(std::string_view path);
    // Makes a file read-only (opening it for writing fails), as the DOS attribute does; a
    // read-only directory takes no new files (directory_writable says no).
    void set_read_only(std::string_view path, bool read_only);
    // Makes a file one this user may not read (mode 000): every open fails with kAccess.
    void set_unreadable(std::string_view path, bool unreadable);
    // Makes a file (or a directory) stand for another user's file or a symbolic link planted
    // under its name: opening it as a private or own file fails, and path_below names it.
    void set_foreign(std::string_view path, bool foreign);
    // A device node: not a regular file, nothing to read, and every write is taken in the
    // order it comes whatever its offset (read_file shows what it was given); it cannot be
    // emptied, so opening it to replace it fails.
    void make_device(std::string_view path);
    // Stamp given to files as they are written.
    void set_clock_stamp(DosStamp stamp) { clock_stamp_ = stamp; }

    // Writes are recorded between start_recording and stop_recording.
    void start_recording() {
        recording_ = true;
        writes_.clear();
    }
    void stop_recording() { recording_ = false; }
    const std::vector<Write>& writes() const { return writes_; }

    // Reads or writes of the named file fail after the given number of successful ones,
    // each with the given cause (kNone: a failure without one); a negative count stops
    // failing.
    void fail_reads_after(std::string_view path, int count, int cause = file_error::kNone);
    void fail_writes_after(std::string_view path, int count, int cause = file_error::kNone);
    // Syncs of the named file fail with the given cause; kNone stops failing.
    void fail_syncs(std::string_view path, int cause);
    // Writes to any file fail after the given number of successful ones, as if the program
    // had been killed there (resizes too, once no write is left); a negative count stops
    // failing.
    void stop_writing_after(int count);
    // The files together may hold at most this many bytes (a full disk): a write that does
    // not fit writes what fits and fails with kNoSpace.  Negative: no limit.
    void limit_space(std::int64_t bytes) { space_ = bytes; }
    int open_handles() const;

    // Writes and resizes of the file since it was last synced (or created).
    int unsynced_writes(std::string_view path);
    // The paths synced so far, in order, directories with a trailing "/".
    const std::vector<std::string>& syncs() const { return syncs_; }
    // Whether somebody holds a lock on the file.
    bool locked(std::string_view path) const;
    // The process number that lock writes into the lock file.
    void set_process_id(int pid) { process_id_ = pid; }

  private:
    struct Node;
    struct Handle;
    std::shared_ptr<Node> lookup(std::string_view path);
    std::shared_ptr<Node> parent_of(std::string_view path, std::string& last);
    // True when this read or write fails; the cause is then in error_.
    bool should_fail(std::string_view path, bool write);
    std::uint64_t bytes_held() const;

    std::shared_ptr<Node> root_;
    std::map<int, Handle> handles_;
    int next_handle_ = 3;
    DosStamp clock_stamp_;
    bool recording_ = false;
    std::vector<Write> writes_;
    struct Budget {
        int count;
        int cause;
    };
    std::map<std::string, Budget> read_budget_, write_budget_;  // keyed by upper-cased path
    std::map<std::string, int> sync_failures_;
    std::vector<std::string> syncs_;
    std::map<std::string, int> locks_;  // upper-cased path -> lock number
    int next_lock_ = 1;
    int process_id_ = 1000;
    std::uint64_t next_inode_ = 1;
    int error_ = file_error::kNone;
    std::uint64_t written_ = 0;  // by the last write_at
    int writes_left_ = -1;       // negative: no limit
    std::int64_t space_ = -1;
};

}  // namespace platform
