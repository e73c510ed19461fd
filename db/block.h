// File access by handle for the databases and for the other files the system keeps in
// fixed-size blocks (the password table in slot 1 of the address record file, the memo
// work archive).  Everything goes through the file system given, the one whose handle it is.
//
// Block n (n >= 1) of size s lies at byte offset (n - 1) * s, a 32-bit number: a block
// whose offset does not fit in 32 bits is refused (-1) rather than wrapped onto another.
// Block number 0 means no block.
#pragma once

#include <cstdint>

namespace platform {
class FileSystem;
}

namespace zor {

// Opens path for reading and writing in binary mode, creating it (empty) when that fails.
// The handle, or -1.
int open_file(platform::FileSystem& fs, const char* path);
// 0 when path names an existing file, -1 otherwise.
int file_exists(platform::FileSystem& fs, const char* path);
// 0, or -1 for a handle that is not open.
int close_file(platform::FileSystem& fs, int handle);
// The file's length in bytes, or -1.
std::int64_t file_length(platform::FileSystem& fs, int handle);
// Puts what was written through the handle on the disk (a power cut no longer loses it);
// 0, or -1.
int sync_file(platform::FileSystem& fs, int handle);

// Reads size bytes of block n into buffer.  The number of bytes read (fewer near the end
// of the file, 0 at or beyond it), or -1.  Block 0 reads nothing and gives 0.
std::int32_t read_block(platform::FileSystem& fs, int handle, std::uint32_t block, void* buffer,
                        int size);
// Writes size bytes as block n, extending the file when the block lies beyond its end.
// The number of bytes written, or -1; block 0 is refused with -1.
std::int32_t write_block(platform::FileSystem& fs, int handle, std::uint32_t block,
                         const void* buffer, int size);

// The same for count blocks in a row from block n, in one transfer (every one of them must
// begin below the 32-bit limit).
std::int64_t read_blocks(platform::FileSystem& fs, int handle, std::uint32_t block,
                         std::uint32_t count, void* buffer, int size);
std::int64_t write_blocks(platform::FileSystem& fs, int handle, std::uint32_t block,
                          std::uint32_t count, const void* buffer, int size);

}  // namespace zor
