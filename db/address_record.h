// The two record kinds kept in the databases: the 384-byte address record (fixed
// Shift-JIS text fields padded with half-width spaces, not NUL-terminated) and the
// 2052-byte memo record (a 16-bit length and an LZH archive of the memo text).
// NAME is the key of an entry in both databases.
#pragma once

#include <cstdint>

namespace zor {

// Where a field lies in a record.
struct RecordField {
    int offset;
    int width;
};

namespace address_record {

inline constexpr int length = 384;

inline constexpr RecordField NAME{0, 24};
inline constexpr RecordField TEL{24, 16};
inline constexpr RecordField FAX{40, 16};
inline constexpr RecordField NO{56, 16};
inline constexpr RecordField ADR1{72, 60};
inline constexpr RecordField ADR2{132, 60};
inline constexpr RecordField ETC1{192, 60};
inline constexpr RecordField ETC2{252, 60};
inline constexpr RecordField reserved_1{312, 25};  // spaces
// "1": marked (hidden while the switch shows only frequently-used entries); "0" or a
// space: not marked.
inline constexpr RecordField classification_mark{337, 1};
inline constexpr RecordField reserved_2{338, 45};  // spaces
// A space: open to every run; any other byte: only to runs of that user group.
inline constexpr RecordField group_code{383, 1};

}  // namespace address_record

namespace memo_record {

inline constexpr int length = 2052;

// Number of archive bytes that follow, 16-bit little-endian; 0 for an empty memo.
inline constexpr RecordField archive_length{0, 2};
// The memo text packed by lha, followed by spaces.
inline constexpr RecordField archive{2, 2050};

inline std::uint16_t get_archive_length(const char* record) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(record[0]) |
                                      static_cast<unsigned char>(record[1]) << 8);
}

inline void set_archive_length(char* record, std::uint16_t value) {
    record[0] = static_cast<char>(value & 0xFF);
    record[1] = static_cast<char>(value >> 8);
}

}  // namespace memo_record

}  // namespace zor
