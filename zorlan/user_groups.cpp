#include "zorlan/user_groups.h"

#include <cstdio>
#include <cstring>

#include "book/password_table.h"
#include "db/block.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace pt = password_table;

int load_user_groups() {
    RunState& run = run_state();
    char path[kNameBytes + 8];
    std::snprintf(path, sizeof path, "%s.rec", run.settings.address_database);
    const int handle = open_file(path);
    if (handle < 0) return -1;

    char table[pt::kLength];
    std::memset(table, 0, sizeof table);
    const std::int32_t n = read_block(handle, pt::kSlot, table, pt::kLength);
    if (n < 0) {
        close_file(handle);
        return -1;
    }
    if (pt::is_valid(table, n)) {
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
    return 0;
}

}  // namespace zorlan
