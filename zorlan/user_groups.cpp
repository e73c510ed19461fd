#include "zorlan/user_groups.h"

#include <cstdio>
#include <cstring>

#include "db/block.h"
#include "platform/os/file_system.h"
#include "platform/os/secrets.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace pt = password_table;

int open_password_table(char* table, bool* valid) {
    RunState& run = run_state();
    char path[kNameBytes + 8];
    std::snprintf(path, sizeof path, "%s.rec", run.settings.address_database);
    const int handle = open_file(platform::file_system(), path);
    if (handle < 0) return -1;
    std::memset(table, 0, pt::kLength);
    const std::int32_t n =
        read_block(platform::file_system(), handle, pt::kSlot, table, pt::kLength);
    if (n < 0) {
        close_file(platform::file_system(), handle);
        return -1;
    }
    *valid = pt::is_valid(table, n);
    return handle;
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
        match_password_groups(table, run.settings.active_passwords, in_use);
    }
    close_file(platform::file_system(), handle);
    platform::wipe(table, sizeof table);
    return 0;
}

}  // namespace zorlan
