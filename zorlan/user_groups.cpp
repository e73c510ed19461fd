#include "zorlan/user_groups.h"

#include <cstdio>
#include <cstring>

#include "db/block.h"
#include "zorlan/run_settings.h"

namespace zor {

namespace {

constexpr int kMarkBytes = 16;  // 16 spaces mark a valid table
constexpr int kEntryAt = 16, kEntryBytes = 16;

bool table_is_valid(const char* table, int bytes_read) {
    if (bytes_read < kMarkBytes) return false;
    for (int i = 0; i < kMarkBytes; ++i) {
        if (table[i] != ' ') return false;
    }
    return true;
}

}  // namespace

int load_user_groups() {
    char path[kNameBytes + 8];
    std::snprintf(path, sizeof path, "%s.rec", settings.address_database);
    const int handle = open_file(path);
    if (handle < 0) return -1;

    char table[kPasswordTableBytes];
    std::memset(table, 0, sizeof table);
    const std::int32_t n = read_block(handle, 1, table, kPasswordTableBytes);
    if (n < 0) {
        close_file(handle);
        return -1;
    }
    if (table_is_valid(table, n)) {
        const int in_use =
            settings.password_count < kMatchedSlots ? settings.password_count : kMatchedSlots;
        for (int i = 0; i < kTableEntries; ++i) {
            const char* entry = table + kEntryAt + kEntryBytes * i;
            if (entry[0] == 0) continue;
            for (int s = 0; s < in_use; ++s) {
                char* slot = settings.active_passwords + kPasswordSlotBytes * s;
                if (std::memcmp(slot + 1, entry + 1, kPasswordBytes) == 0) {
                    slot[0] = entry[0];
                    break;
                }
            }
        }
    }
    close_file(handle);
    return 0;
}

}  // namespace zor
