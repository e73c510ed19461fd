#include "zorbat/base/book_files.h"

#include <string>

#include "book/address_record.h"
#include "db/book_lock.h"
#include "db/engine.h"
#include "db/rebuild_marker.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"

namespace zorbat {

bool is_book_file(std::string_view path) {
    RunState& run = run_state();
    platform::FileSystem& fs = platform::file_system();
    for (const std::string* base : {&run.address_base, &run.note_base}) {
        for (const char* extension : {".KEY", ".REC"}) {
            if (fs.same_file(path, *base + extension)) return true;
        }
    }
    // What the programs keep beside the book: the lock, and a rebuild's markers and new
    // files, which every program takes for the state of the book at its next start.
    namespace marker = zor::rebuild_marker;
    for (const char* extension : {zor::kBookLockExtension, marker::kBuilding, marker::kInstalling,
                                  marker::kScratch, marker::kNewRecordFile, marker::kNewKeyFile}) {
        if (fs.same_file(path, run.address_base + extension)) return true;
    }
    return false;
}

void say_book_unreadable(const char* base, std::int16_t result) {
    // A record that cannot be read may be one the record file was cut before.
    if (result == zor::db_record_read_failed &&
        zor::db_check(base, zor::address_record::kLength) == zor::db_record_file_short) {
        result = zor::db_record_file_short;
    }
    if (result == zor::db_key_file_damaged) {
        platform::err_printf(kMsgBookDamaged, base);
    } else if (result == zor::db_record_file_short) {
        platform::err_printf(kMsgRecordFileDamaged, base);
    } else {
        platform::err_printf(kMsgDatabaseOpen, base, result);
    }
}

}  // namespace zorbat
