// The memo record: 2052 bytes per entry of the memo database ZORNOTE that has a memo,
// stored under the NAME of the address entry it belongs to.  A 16-bit length and the memo
// text packed into an LZH archive, followed by spaces.
#pragma once

#include <cstdint>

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

}  // namespace zor::memo_record
