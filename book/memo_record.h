// The memo record: 2052 bytes per entry of the memo database ZORNOTE that has a memo,
// stored under the NAME of the address entry it belongs to.  A 16-bit length and the memo
// text packed into an LZH archive, followed by spaces.
//
// decode and encode are the record's one codec: the archive it holds and back.
#pragma once

#include <cstdint>
#include <string_view>

#include "book/record_field.h"

namespace zor::memo_record {

inline constexpr int kLength = 2052;

// Number of archive bytes that follow, 16-bit little-endian; 0 for an empty memo.
inline constexpr RecordField kArchiveLength{0, 2};
// The archive, followed by spaces.
inline constexpr RecordField kArchive{2, 2050};
inline constexpr char kFill = ' ';

static_assert(kArchive.end() == kLength);

inline std::uint16_t archive_length(const char* record) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(record[0]) |
                                      static_cast<unsigned char>(record[1]) << 8);
}

inline void set_archive_length(char* record, std::uint16_t value) {
    record[0] = static_cast<char>(value & 0xFF);
    record[1] = static_cast<char>(value >> 8);
}

// The archive the record holds: its length's bytes of the archive field (at most the
// field); empty for an empty memo.  A view into the record.
std::string_view decode(const char* record);
// The record (kLength bytes) holding archive (cut to the field): its length, the archive,
// spaces after it.
void encode(std::string_view archive, char* record);

}  // namespace zor::memo_record
