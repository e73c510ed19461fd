#include "zorbat/macro_book.h"

#include <algorithm>
#include <cstring>

#include "book/address_record.h"
#include "book/password_table.h"
#include "db/block.h"
#include "db/engine.h"
#include "db/scramble.h"

namespace zorbat {

using namespace zor;

namespace {

constexpr int kKeyBytes = address_record::NAME.width;

}  // namespace

bool entry_visible(const char* record, char user_group) {
    const char group = record[address_record::kGroupCode.offset];
    return group == address_record::kOpenToAll || group == user_group;
}

std::int16_t read_visible(const char* base, ReadForm form, std::string_view name, char user_group,
                          char* record) {
    char entry[address_record::kLength];
    // A blank or filled buffer asks db_find for the ordered walk, not the key scan.
    std::memcpy(entry, record, sizeof entry);
    std::int16_t result = 0;
    switch (form) {
        case ReadForm::first:
            result = db_first(base, entry, sizeof entry);
            break;
        case ReadForm::next:
            result = db_next(base, entry, sizeof entry);
            break;
        case ReadForm::back:
            result = db_prev(base, entry, sizeof entry);
            break;
        case ReadForm::name: {
            char key[kKeyBytes + 1] = {};
            std::memcpy(key, name.data(), std::min<std::size_t>(name.size(), kKeyBytes));
            result = db_find(base, key, entry, sizeof entry);
            break;
        }
    }
    const bool backwards = form == ReadForm::back;
    while (result == db_done && !entry_visible(entry, user_group)) {
        result =
            backwards ? db_prev(base, entry, sizeof entry) : db_next(base, entry, sizeof entry);
    }
    if (result == db_done) std::memcpy(record, entry, sizeof entry);
    return result;
}

char password_group(const char* record_file, std::string_view pw, char user_group) {
    namespace pt = password_table;
    char slot[pt::kPasswordBytes];
    std::memset(slot, pt::kPasswordFill, sizeof slot);
    std::memcpy(slot, pw.data(), std::min<std::size_t>(pw.size(), sizeof slot));
    if (pw.empty()) user_group = address_record::kOpenToAll;
    scramble(slot, sizeof slot);

    char table[pt::kLength];
    std::memset(table, 0, sizeof table);
    std::int32_t n = -1;
    const int handle = open_file(record_file);
    if (handle >= 0) {
        n = read_block(handle, pt::kSlot, table, pt::kLength);
        close_file(handle);
    }
    if (n > 0 && pt::is_valid(table, n)) {
        for (int i = 0; i < pt::kEntries; ++i) {
            const char* e = pt::entry(table, i);
            const char group = e[pt::kEntryGroupCode.offset];
            if (group == pt::kFreeEntry) continue;
            if (std::memcmp(e + pt::kEntryPassword.offset, slot, sizeof slot) == 0) {
                user_group = group;
            }
        }
    }
    return user_group;
}

}  // namespace zorbat
