#include "zorlan/book_writes.h"

#include <cstring>

#include "book/address_record.h"
#include "db/engine.h"
#include "db/sync.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr int kKeyBytes = address_record::NAME.width;

// The engine scrambles the key it is given: a copy of the name, NUL after its 24 bytes.
struct KeyCopy {
    explicit KeyCopy(const char* name) { std::memcpy(bytes, name, kKeyBytes); }
    char bytes[kKeyBytes + 1] = {};
};

}  // namespace

bool name_is_blank(const char* record) {
    const char* name = record + address_record::NAME.offset;
    for (int i = 0; i < kKeyBytes; ++i) {
        if (name[i] != ' ') return false;
    }
    return true;
}

std::int16_t find_registered_name(const char* name) {
    RunState& run = run_state();
    KeyCopy key(name);
    // A cleared record makes db_find scan the key file rather than walk the visible list.
    char scratch[address_record::kLength] = {};
    return db_find(run.settings.address_database, key.bytes, scratch, address_record::kLength);
}

std::int16_t store_record(const char* record) {
    RunState& run = run_state();
    KeyCopy key(record + address_record::NAME.offset);
    char copy[address_record::kLength];
    std::memcpy(copy, record, sizeof copy);
    return db_store(run.settings.address_database, key.bytes, copy, address_record::kLength);
}

std::int16_t delete_record(const char* name) {
    RunState& run = run_state();
    KeyCopy key(name);
    return db_delete(run.settings.address_database, key.bytes);
}

std::int16_t flush_book() {
    RunState& run = run_state();
    return db_sync(run.settings.address_database);
}

void take_back_store() {
    RunState& run = run_state();
    if (db_take_back(run.settings.address_database) == db_done) {
        db_sync(run.settings.address_database);
    }
}

}  // namespace zorlan
