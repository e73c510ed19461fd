#include "db/sync.h"

#include <string>

#include "db/block.h"
#include "db/engine.h"
#include "db/held_writes.h"
#include "db/open_table.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"

namespace zor {

std::int16_t db_sync(const char* base) {
    open_table::OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    // Stores held for bulk registration go to the files first, as before any operation.
    if (db->walk == DbWalk::indexed) {
        std::int16_t written = write_held(*db);
        if (written < 0) return written;
    }
    // Each is tried: a failure of one is no reason to leave the others unflushed.
    const bool records = sync_file(*db->fs, db->record_handle) == 0;
    const bool keys = sync_file(*db->fs, db->key_handle) == 0;
    const std::string directory(platform::dos_name::directory_prefix(base));
    const bool entries = db->fs->sync_directory(directory.empty() ? "." : directory) == 0;
    return records && keys && entries ? 0 : db_sync_failed;
}

}  // namespace zor
