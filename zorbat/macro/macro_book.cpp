#include "zorbat/macro/macro_book.h"

#include <algorithm>
#include <cstring>

#include "book/address_record.h"
#include "book/password_table.h"
#include "db/engine.h"
#include "db/password_groups.h"
#include "platform/os/file_system.h"
#include "platform/os/secrets.h"

namespace zorbat {

using namespace zor;

namespace {

constexpr int kKeyBytes = address_record::NAME.width;

}  // namespace

bool entry_visible(const char* record, char user_group) {
    return group_visible(record[address_record::kGroupCode.offset], user_group);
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
    char stored[password_table::kPasswordBytes];
    store_password(stored, pw.data(), pw.size());
    const char group = zor::password_group(platform::file_system(), record_file, stored,
                                           pw.empty() ? address_record::kOpenToAll : user_group);
    platform::wipe(stored, sizeof stored);
    return group;
}

}  // namespace zorbat
