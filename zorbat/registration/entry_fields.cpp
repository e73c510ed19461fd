#include "zorbat/registration/entry_fields.h"

#include <cstring>
#include <string_view>

#include "db/engine.h"
#include "db/sync.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/sjis.h"
#include "zorbat/base/messages.h"

namespace zorbat {

using namespace zor;

namespace ar = address_record;

const EntryField kEntryFields[kEntryFieldCount] = {
    {"name:", ar::NAME}, {"tel:", ar::TEL},   {"fax:", ar::FAX},
    {"no:", ar::NO},     {"adr1:", ar::ADR1}, {"adr2:", ar::ADR2},
    {"bik1:", ar::ETC1}, {"bik2:", ar::ETC2}, {"flag:", ar::kGroupCode},
};

void clear_entry(char* record, char* key) {
    ar::encode({}, record);
    std::memset(key, ' ', kKeyBufferSize);
}

bool name_is_blank(const char* key) {
    for (int i = 0; i < ar::NAME.width; ++i) {
        if (key[i] != ' ') return false;
    }
    return true;
}

void copy_value(const char* value, std::size_t length, char* field, int width) {
    std::size_t n = platform::sjis::cut_length(std::string_view(value, length),
                                               static_cast<std::size_t>(width));
    std::memcpy(field, value, n);
}

std::int16_t open_registered_book(const char* base, char* record, char* key) {
    const std::int16_t opened = db_open(platform::file_system(), base, true);
    if (opened < 0) {
        platform::err_printf(kMsgDatabaseOpen, base, opened);
        return opened;
    }
    clear_entry(record, key);
    return opened;
}

std::int16_t close_registered_book(const char* base, BulkStore& bulk) {
    bulk.write_pending();
    const std::int16_t flushed = db_sync(base);
    if (flushed < 0) platform::err_printf(kMsgNotFlushed, base, flushed);
    db_close(base);
    if (bulk.failed() > 0) platform::err_printf(kMsgSomeNotStored, bulk.failed(), bulk.stored());
    return bulk.damaged() || bulk.failed() > 0 || flushed < 0 ? -1 : 0;
}

}  // namespace zorbat
