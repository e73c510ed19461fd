// LZH member headers.
//
// Reading: levels 0, 1 and 2.  Level 0 and 1 carry a byte checksum, level 1 and 2 a chain
// of extensions (00h header CRC, 01h file name, 02h directory name with FFh separators,
// 42h 64-bit sizes, 54h Unix time); unknown extensions are skipped by their size.  A
// header that fails its checksum or CRC, does not fit its own size fields or the archive,
// or names impossible sizes is reported as damaged, never guessed at.
//
// Writing: level 2 only, with the header CRC (extension 00h) and the name (01h, with the
// directories in 02h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/file_system.h"

namespace lha {

// The archive as random-access bytes (a file, or memory in the fuzz target).
class ArchiveSource {
  public:
    virtual ~ArchiveSource() = default;
    // Bytes read at offset (fewer at the end), -1 on error.
    virtual std::int64_t read_at(std::uint64_t offset, void* buffer, std::size_t size) = 0;
    virtual std::uint64_t size() = 0;
};

struct Member {
    std::string method;  // the five bytes, "-lh5-"
    std::uint64_t packed_size = 0;
    std::uint64_t original_size = 0;
    std::uint16_t crc = 0;  // of the original bytes
    int level = 0;
    unsigned char os = 0;  // 'M' MS-DOS, 'U' Unix, 0 generic, ...
    // The last-write time: a DOS stamp (local time) from level 0 and 1 headers, seconds
    // since 1970 (UTC) from level 2 headers and from extension 54h.
    bool has_unix_time = false;
    std::int64_t unix_time = 0;
    platform::DosStamp dos_stamp;
    // The name as stored, Shift-JIS, directories joined with '/' (whatever separator the
    // archive used: '\\', '/', or FFh).  Not yet checked for safety.
    std::string path;
    std::uint64_t header_offset = 0;
    std::uint64_t data_offset = 0;  // first byte of the packed data

    std::uint64_t end_offset() const { return data_offset + packed_size; }
    bool is_directory() const { return method == "-lhd-"; }
};

enum class HeaderStatus {
    member,       // a header was read
    end,          // the end mark (a zero byte) or the end of the file
    damaged,      // problem says why
    unsupported,  // a header level this archiver does not read
};

// Reads the header at offset.
HeaderStatus read_header(ArchiveSource& archive, std::uint64_t offset, Member& member,
                         std::string& problem);

// What a new member's level-2 header says.
struct NewHeader {
    std::string method = "-lh5-";
    std::uint64_t packed_size = 0;
    std::uint64_t original_size = 0;
    std::uint16_t crc = 0;
    std::int64_t unix_time = 0;
    std::string path;  // Shift-JIS, directories joined with '/'
};

// The bytes of a level-2 header, or "" when a field does not fit the format.
std::string level2_header(const NewHeader& h);

// The operating system this archiver writes into its headers: MS-DOS, the system it
// stands in for (names are Shift-JIS as there).
constexpr unsigned char kOwnOs = 'M';

}  // namespace lha
