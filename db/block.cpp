#include "db/block.h"

#include "platform/os/file_system.h"

namespace zor {

namespace {

// Offsets are 32-bit numbers.  A block whose offset does not fit would wrap onto the start
// of the file (a far record slot over the password table in slot 1), so it is refused.
constexpr std::uint64_t offset_limit = std::uint64_t{1} << 32;

std::uint64_t offset_of(std::uint32_t block, int size) {
    return (std::uint64_t{block} - 1) * static_cast<std::uint64_t>(size);
}

}  // namespace

int open_file(platform::FileSystem& fs, const char* path) {
    int handle = fs.open(path, platform::OpenMode::read_write);
    if (handle < 0) handle = fs.open(path, platform::OpenMode::create);
    return handle < 0 ? -1 : handle;
}

int file_exists(platform::FileSystem& fs, const char* path) {
    return fs.file_exists(path) ? 0 : -1;
}

int close_file(platform::FileSystem& fs, int handle) {
    return fs.close(handle) == 0 ? 0 : -1;
}

std::int64_t file_length(platform::FileSystem& fs, int handle) {
    std::int64_t length = fs.length(handle);
    return length < 0 ? -1 : length;
}

int sync_file(platform::FileSystem& fs, int handle) {
    return fs.sync(handle) == 0 ? 0 : -1;
}

std::int32_t read_block(platform::FileSystem& fs, int handle, std::uint32_t block, void* buffer,
                        int size) {
    if (block == 0) return 0;
    if (size < 0 || offset_of(block, size) >= offset_limit) return -1;
    std::int64_t n =
        fs.read_at(handle, offset_of(block, size), buffer, static_cast<std::size_t>(size));
    return n < 0 ? -1 : static_cast<std::int32_t>(n);
}

std::int32_t write_block(platform::FileSystem& fs, int handle, std::uint32_t block,
                         const void* buffer, int size) {
    if (block == 0 || size < 0 || offset_of(block, size) >= offset_limit) return -1;
    std::int64_t n =
        fs.write_at(handle, offset_of(block, size), buffer, static_cast<std::size_t>(size));
    return n < 0 ? -1 : static_cast<std::int32_t>(n);
}

std::int64_t read_blocks(platform::FileSystem& fs, int handle, std::uint32_t block,
                         std::uint32_t count, void* buffer, int size) {
    if (block == 0 || count == 0) return 0;
    if (size < 0 || offset_of(block, size) >= offset_limit) return -1;
    std::uint64_t last = std::uint64_t{block} + count - 1;
    // Blocks from the limit on are not read: they cannot be addressed.
    while (count > 1 && (last - 1) * static_cast<std::uint64_t>(size) >= offset_limit) {
        --count;
        --last;
    }
    std::int64_t n = fs.read_at(handle, offset_of(block, size), buffer,
                                std::size_t{count} * static_cast<std::size_t>(size));
    return n < 0 ? -1 : n;
}

std::int64_t write_blocks(platform::FileSystem& fs, int handle, std::uint32_t block,
                          std::uint32_t count, const void* buffer, int size) {
    if (block == 0 || size < 0 || count == 0) return -1;
    std::uint64_t last = std::uint64_t{block} + count - 1;
    if (last > 0xFFFFFFFFu || (last - 1) * static_cast<std::uint64_t>(size) >= offset_limit) {
        return -1;
    }
    std::int64_t n = fs.write_at(handle, offset_of(block, size), buffer,
                                 std::size_t{count} * static_cast<std::size_t>(size));
    return n < 0 ? -1 : n;
}

}  // namespace zor
