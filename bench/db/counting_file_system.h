// A file system that passes every call on to another and counts the reads and writes,
// so the benchmark can report file operations per database operation.
#pragma once

#include <cstdint>

#include "platform/os/file_system.h"

namespace zorbench {

class CountingFileSystem final : public platform::FileSystem {
  public:
    explicit CountingFileSystem(platform::FileSystem& inner) : inner_(inner) {}

    std::uint64_t reads = 0;
    std::uint64_t writes = 0;

    int open(std::string_view path, platform::OpenMode mode) override;
    int close(int handle) override;
    std::int64_t read_at(int handle, std::uint64_t offset, void* buffer, std::size_t size) override;
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override;
    std::int64_t length(int handle) override;
    int resize(int handle, std::uint64_t size) override;
    int remove(std::string_view path) override;
    int rename(std::string_view from, std::string_view to) override;
    bool file_exists(std::string_view path) override;
    bool directory_exists(std::string_view path) override;
    int stat(std::string_view path, platform::FileInfo& info) override;
    int set_stamp(std::string_view path, platform::DosStamp stamp) override;
    std::string native_path(std::string_view path) override;

  private:
    platform::FileSystem& inner_;
};

}  // namespace zorbench
