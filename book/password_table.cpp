#include "book/password_table.h"

#include <cstring>

namespace zor::password_table {

Table decode(const char* table) {
    Table t;
    for (int i = 0; i < kEntries; ++i) {
        const char* e = entry(table, i);
        Entry& out = t.entries[static_cast<std::size_t>(i)];
        out.group = e[kEntryGroupCode.offset];
        std::memcpy(out.stored.data(), e + kEntryPassword.offset, kPasswordBytes);
    }
    return t;
}

void encode(const Table& table, char* slot) {
    std::memset(slot + kMark.offset, kMarkByte, kMark.width);
    for (int i = 0; i < kEntries; ++i) {
        const Entry& in = table.entries[static_cast<std::size_t>(i)];
        char* e = entry(slot, i);
        e[kEntryGroupCode.offset] = in.group;
        std::memcpy(e + kEntryPassword.offset, in.stored.data(), kPasswordBytes);
    }
    std::memset(slot + kUnused.offset, kUnusedFill, kUnused.width);
}

}  // namespace zor::password_table
