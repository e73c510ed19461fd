// A file system that passes every call on to another one.  A file system that watches or
// changes a few calls (one that counts reads and writes, one that refuses renames) derives
// from it and overrides just those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/file_system.h"

namespace platform {

class ForwardingFileSystem : public FileSystem {
  public:
    explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

    int open(std::string_view path, OpenMode mode) override { return inner_.open(path, mode); }
    int close(int handle) override { return inner_.close(handle); }
    std::int64_t read_at(int handle, std::uint64_t offset, void* buffer,
                         std::size_t size) override {
        return inner_.read_at(handle, offset, buffer, size);
    }
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        return inner_.write_at(handle, offset, buffer, size);
    }
    int last_error() const override { return inner_.last_error(); }
    std::uint64_t last_written() const override { return inner_.last_written(); }
    bool concurrent_writes() const override { return inner_.concurrent_writes(); }
    WriteOutcome write_placed(int handle, std::uint64_t offset, const void* buffer,
                              std::size_t size) override {
        return inner_.write_placed(handle, offset, buffer, size);
    }
    std::unique_ptr<FileView> view(int handle, std::size_t size) override {
        return inner_.view(handle, size);
    }
    std::int64_t length(int handle) override { return inner_.length(handle); }
    int resize(int handle, std::uint64_t size) override { return inner_.resize(handle, size); }
    int sync(int handle) override { return inner_.sync(handle); }
    void start_writeback(int handle) override { inner_.start_writeback(handle); }
    int sync_directory(std::string_view path) override { return inner_.sync_directory(path); }
    int lock(std::string_view path, std::string_view who, std::string& holder) override {
        return inner_.lock(path, who, holder);
    }
    int unlock(int lock) override { return inner_.unlock(lock); }
    int version(int handle, FileVersion& version) override {
        return inner_.version(handle, version);
    }
    int copy_access(int from, int to) override { return inner_.copy_access(from, to); }
    int remove(std::string_view path) override { return inner_.remove(path); }
    int replace(std::string_view from, std::string_view to) override {
        return inner_.replace(from, to);
    }
    void names_as_written(std::string_view path) override { inner_.names_as_written(path); }
    int sync_file_system(std::string_view path) override { return inner_.sync_file_system(path); }
    int rename(std::string_view from, std::string_view to) override {
        return inner_.rename(from, to);
    }
    bool file_exists(std::string_view path) override { return inner_.file_exists(path); }
    bool directory_exists(std::string_view path) override { return inner_.directory_exists(path); }
    bool directory_writable(std::string_view path) override {
        return inner_.directory_writable(path);
    }
    void clear_holder(int lock) override { inner_.clear_holder(lock); }
    PathBelow path_below(std::string_view directory, std::string_view relative) override {
        return inner_.path_below(directory, relative);
    }
    int stat(std::string_view path, FileInfo& info) override { return inner_.stat(path, info); }
    int list_directory(std::string_view path, std::vector<DirectoryItem>& items) override {
        return inner_.list_directory(path, items);
    }
    int set_stamp(std::string_view path, DosStamp stamp) override {
        return inner_.set_stamp(path, stamp);
    }
    std::string native_path(std::string_view path) override { return inner_.native_path(path); }
    std::string current_directory() override { return inner_.current_directory(); }
    int make_directory(std::string_view path) override { return inner_.make_directory(path); }
    int make_private_directory(std::string_view path) override {
        return inner_.make_private_directory(path);
    }
    bool same_file(std::string_view a, std::string_view b) override {
        return inner_.same_file(a, b);
    }

  protected:
    FileSystem& inner() { return inner_; }

  private:
    FileSystem& inner_;
};

}  // namespace platform
