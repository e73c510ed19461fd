// An archive as a list of members: walking the headers, unpacking one member with its CRC
// checked, and packing a file into the bytes of a new member.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lha/decoder.h"
#include "lha/header.h"

namespace platform {
class FileSystem;
}

namespace lha {

// An open file of a file system as an archive.
class FileSource final : public ArchiveSource {
  public:
    FileSource(platform::FileSystem& fs, int handle);
    std::int64_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override;
    std::uint64_t size() override { return size_; }

  private:
    platform::FileSystem& fs_;
    int handle_;
    std::uint64_t size_;
};

// Bytes in memory as an archive.
class MemorySource final : public ArchiveSource {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override;
    std::uint64_t size() override { return bytes_.size(); }

  private:
    std::string_view bytes_;
};

struct MemberList {
    std::vector<Member> members;
    bool complete = true;  // false: the walk stopped at a header it could not read
    std::string problem;   // why, with the offset
};

// Every member up to the end mark or the first header that cannot be read.
MemberList read_members(ArchiveSource& archive);

// Unpacks member into out and checks its CRC.  False with problem set when the method is
// not one this archiver decodes, the data is damaged, or the CRC differs.
bool unpack(ArchiveSource& archive, const Member& member, Sink& out, std::string& problem);

// A file's bytes as a new member: -lh5-, or -lh0- when packing would not make it smaller.
struct PackedMember {
    std::string bytes;  // header and data
    std::string method;
    std::uint64_t original_size = 0, packed_size = 0;
};
bool pack(std::string_view data, std::string_view stored_path, std::int64_t unix_time,
          PackedMember& out);

// The mark after the last member.
constexpr char kEndMark = '\0';

}  // namespace lha
