// The password table: record slot 1 of the address record file (data directory +
// "ADDRESS" + ".rec"), 384 bytes, read and written only as block 1 through the block
// helpers, never through the entry operations.  It pairs up to 15 group codes with one
// password each.
//
//   0            16 spaces: the mark of a valid table
//   16 + 16 * i  entry i (0-14): its group code (kFreeEntry: the entry is free), then its
//                password padded with spaces to 15 bytes and scrambled over those 15
//   256          128 bytes not used; spaces in a table the password screen writes
//
// A record file too short to hold the mark, or a slot 1 whose first 16 bytes are not all
// spaces (the gap the first stored entry leaves), holds no table yet.  A new table is 384
// spaces with every entry free: group code kFreeEntry and 15 spaces scrambled as its
// password.  It is always written back whole.
//
// The active passwords of a run use the entry's 16-byte form too (the group code the
// password unlocks, then the 15 scrambled bytes), so that a typed password and a stored one
// compare as stored bytes.
//
// decode and encode are the table's one codec: its entries and back.
#pragma once

#include <array>
#include <cstdint>

#include "book/address_record.h"
#include "book/record_field.h"

namespace zor::password_table {

inline constexpr int kLength = address_record::kLength;
inline constexpr std::uint32_t kSlot = 1;

inline constexpr RecordField kMark{0, 16};
inline constexpr char kMarkByte = ' ';

inline constexpr int kEntries = 15;
inline constexpr int kFirstEntryAt = 16;
inline constexpr int kEntryBytes = 16;
// Within an entry.
inline constexpr RecordField kEntryGroupCode{0, 1};
inline constexpr RecordField kEntryPassword{1, 15};
inline constexpr int kPasswordBytes = kEntryPassword.width;
inline constexpr char kPasswordFill = ' ';  // padding before the password is scrambled
inline constexpr char kFreeEntry = '\0';

inline constexpr RecordField kUnused{256, 128};
inline constexpr char kUnusedFill = ' ';

static_assert(kEntryPassword.end() == kEntryBytes &&
              kFirstEntryAt + kEntries * kEntryBytes == kUnused.offset && kUnused.end() == kLength);

constexpr int entry_offset(int i) {
    return kFirstEntryAt + kEntryBytes * i;
}

inline const char* entry(const char* table, int i) {
    return table + entry_offset(i);
}
inline char* entry(char* table, int i) {
    return table + entry_offset(i);
}

// True when bytes_read bytes of slot 1 hold the mark of a valid table.
inline bool is_valid(const char* table, int bytes_read) {
    if (bytes_read < kMark.end()) return false;
    for (int i = kMark.offset; i < kMark.end(); ++i) {
        if (table[i] != kMarkByte) return false;
    }
    return true;
}

// One entry: its group code (kFreeEntry: free) and its password as stored (scrambled).
struct Entry {
    char group = kFreeEntry;
    std::array<char, kPasswordBytes> stored{};
};
struct Table {
    std::array<Entry, kEntries> entries;
};

// The entries of a valid table (is_valid), in their order.
Table decode(const char* table);
// The slot (kLength bytes) of the table: the mark, the entries, spaces after them.
void encode(const Table& table, char* slot);

}  // namespace zor::password_table
