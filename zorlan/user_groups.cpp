#include "zorlan/user_groups.h"

#include <cstdio>
#include <cstring>

#include "db/block.h"
#include "db/scramble.h"
#include "platform/os/secrets.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace pt = password_table;

int open_password_table(char* table, bool* valid) {
    RunState& run = run_state();
    char path[kNameBytes + 8];
    std::snprintf(path, sizeof path, "%s.rec", run.settings.address_database);
    const int handle = open_file(path);
    if (handle < 0) return -1;
    std::memset(table, 0, pt::kLength);
    const std::int32_t n = read_block(handle, pt::kSlot, table, pt::kLength);
    if (n < 0) {
        close_file(handle);
        return -1;
    }
    *valid = pt::is_valid(table, n);
    return handle;
}

void store_password(char* stored, const char* text, std::size_t length) {
    if (length > static_cast<std::size_t>(pt::kPasswordBytes)) length = pt::kPasswordBytes;
    std::memset(stored, pt::kPasswordFill, pt::kPasswordBytes);
    std::memcpy(stored, text, length);
    scramble(stored, pt::kPasswordBytes);
}

int load_user_groups() {
    RunState& run = run_state();
    char table[pt::kLength];
    bool valid = false;
    const int handle = open_password_table(table, &valid);
    if (handle < 0) return -1;
    if (valid) {
        const int in_use = run.settings.password_count < kMatchedSlots ? run.settings.password_count
                                                                       : kMatchedSlots;
        for (int i = 0; i < pt::kEntries; ++i) {
            const char* entry = pt::entry(table, i);
            const char group = entry[pt::kEntryGroupCode.offset];
            if (group == pt::kFreeEntry) continue;
            for (int s = 0; s < in_use; ++s) {
                char* slot = run.settings.active_passwords + kPasswordSlotBytes * s;
                if (std::memcmp(slot + pt::kEntryPassword.offset, entry + pt::kEntryPassword.offset,
                                pt::kPasswordBytes) == 0) {
                    slot[pt::kEntryGroupCode.offset] = group;
                    break;
                }
            }
        }
    }
    close_file(handle);
    platform::wipe(table, sizeof table);
    return 0;
}

}  // namespace zorlan
