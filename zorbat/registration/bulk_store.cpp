#include "zorbat/registration/bulk_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "book/address_record.h"
#include "db/engine.h"
#include "platform/os/console.h"
#include "zorbat/base/messages.h"

namespace zorbat {

using namespace zor;

namespace {

// Held stores are written in groups of this many.
constexpr std::size_t kGroup = 16384;

}  // namespace

bool BulkStore::store(char* key, char* record) {
    // The engine scrambles the key in place: keep the name for the lines.
    Name name{};
    std::memcpy(name.data(), key, 32);
    std::int16_t result = db_store_held(base_, key, record, address_record::kLength);
    if (result == db_not_held) {
        write_pending();
        result = db_store(base_, key, record, address_record::kLength);
        return report(name, result);
    }
    if (result < 0) {
        // A failure that dropped the group held so far (what it had written is taken
        // back): none of its entries was stored.
        if (db_held_count(base_) == 0) {
            for (const Name& held : pending_)
                report(held, result);
            pending_.clear();
        }
        return report(name, result);
    }
    pending_.push_back(name);
    if (pending_.size() >= kGroup) write_pending();
    return true;
}

void BulkStore::write_pending() {
    if (pending_.empty()) return;
    std::int16_t result = db_write_held(base_);
    if (result >= 0) stored_ += static_cast<long>(pending_.size());
    if (result >= 0 && lines_) {
        // The group's lines in one piece of output.
        std::string lines;
        char line[128];
        for (const Name& name : pending_) {
            const int n = std::snprintf(line, sizeof line, kMsgRegistered, name.data());
            if (n > 0) lines.append(line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
        }
        platform::console().write_out(lines);
    } else {
        for (const Name& name : pending_)
            report(name, result);
    }
    pending_.clear();
}

bool BulkStore::report(const Name& name, int result) {
    if (result >= 0) {
        ++stored_;
        if (lines_) platform::out_printf(kMsgRegistered, name.data());
        return true;
    }
    // A damaged book takes no store at all: it is said once, and no entry counts as failed.
    if (result == db_key_file_damaged || result == db_record_file_short) {
        if (!damaged_) {
            platform::err_printf(
                result == db_key_file_damaged ? kMsgBookDamaged : kMsgRecordFileDamaged, base_);
        }
        damaged_ = true;
        return false;
    }
    ++failed_;
    platform::err_printf(kMsgNotStored, name.data(), result);
    return true;
}

}  // namespace zorbat
