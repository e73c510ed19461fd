// A file system that passes every call on to another and counts the reads, the writes, the
// version queries and the flushes to the disk, so the benchmark can report file operations
// per database operation.
#pragma once

#include <cstdint>

#include "platform/os/forwarding_file_system.h"

namespace zorbench {

class CountingFileSystem final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;

    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    std::uint64_t versions = 0;
    std::uint64_t syncs = 0;

    std::int64_t read_at(int handle, std::uint64_t offset, void* buffer,
                         std::size_t size) override {
        ++reads;
        return ForwardingFileSystem::read_at(handle, offset, buffer, size);
    }
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        ++writes;
        return ForwardingFileSystem::write_at(handle, offset, buffer, size);
    }
    int sync(int handle) override {
        ++syncs;
        return ForwardingFileSystem::sync(handle);
    }
    int sync_directory(std::string_view path) override {
        ++syncs;
        return ForwardingFileSystem::sync_directory(path);
    }
    int version(int handle, platform::FileVersion& version) override {
        ++versions;
        return ForwardingFileSystem::version(handle, version);
    }
};

}  // namespace zorbench
