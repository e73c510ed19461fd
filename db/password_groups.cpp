#include "db/password_groups.h"

#include <cstring>
#include <optional>
#include <string>

#include "db/block.h"
#include "db/scramble.h"
#include "platform/os/environment.h"
#include "platform/os/secrets.h"

namespace zor {

namespace pt = password_table;

void store_password(char* stored, const char* text, std::size_t length) {
    if (length > static_cast<std::size_t>(pt::kPasswordBytes)) length = pt::kPasswordBytes;
    std::memset(stored, pt::kPasswordFill, pt::kPasswordBytes);
    std::memcpy(stored, text, length);
    scramble(stored, pt::kPasswordBytes);
}

bool take_password_variable(char* stored) {
    std::optional<std::string> value = platform::environment().take(kPasswordVariable);
    if (!value) return false;
    store_password(stored, value->data(), value->size());
    platform::wipe(*value);
    return true;
}

void match_password_groups(const char* table, char* slots, int in_use) {
    pt::Table entries = pt::decode(table);
    for (const pt::Entry& entry : entries.entries) {
        if (entry.group == pt::kFreeEntry) continue;
        for (int s = 0; s < in_use; ++s) {
            char* slot = slots + pt::kEntryBytes * s;
            if (std::memcmp(slot + pt::kEntryPassword.offset, entry.stored.data(),
                            pt::kPasswordBytes) == 0) {
                slot[pt::kEntryGroupCode.offset] = entry.group;
                break;
            }
        }
    }
    platform::wipe(&entries, sizeof entries);
}

char password_group(platform::FileSystem& fs, const char* record_file, const char* stored,
                    char unmatched) {
    char table[pt::kLength];
    std::memset(table, 0, sizeof table);
    std::int32_t n = -1;
    const int handle = open_file(fs, record_file);
    if (handle >= 0) {
        n = read_block(fs, handle, pt::kSlot, table, pt::kLength);
        close_file(fs, handle);
    }
    char slot[pt::kEntryBytes];
    slot[pt::kEntryGroupCode.offset] = unmatched;
    std::memcpy(slot + pt::kEntryPassword.offset, stored, pt::kPasswordBytes);
    if (n > 0 && pt::is_valid(table, n)) match_password_groups(table, slot, 1);
    const char group = slot[pt::kEntryGroupCode.offset];
    platform::wipe(table, sizeof table);
    platform::wipe(slot, sizeof slot);
    return group;
}

}  // namespace zor
