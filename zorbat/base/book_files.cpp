#include "zorbat/base/book_files.h"

#include <string>

#include "db/book_lock.h"
#include "db/rebuild_marker.h"
#include "platform/os/file_system.h"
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

}  // namespace zorbat
