#include "zorbat/base/book_files.h"

#include <string>

#include "db/book_lock.h"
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
    return fs.same_file(path, run.address_base + zor::kBookLockExtension);
}

}  // namespace zorbat
