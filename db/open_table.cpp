// db_open, db_close and the lookup of an open database by its base path.
#include "db/open_table.h"

#include <cstring>
#include <string>

#include "platform/os/file_system.h"

namespace zor {

namespace {

open_table::OpenDatabase table[db_table_entries];
DbWalk walk_for_new = DbWalk::indexed;

// The next entry never used; once all have been used, one whose database was closed.
// Handing a closed entry on keeps a long run from filling the table, and lookups never
// reach a closed entry, so its old handles cannot be used by mistake.
open_table::OpenDatabase* free_entry() {
    for (open_table::OpenDatabase& db : table) {
        if (!db.registered) return &db;
    }
    for (open_table::OpenDatabase& db : table) {
        if (!db.open) return &db;
    }
    return nullptr;
}

// Opens one of the two files: a handle, or -1 when it cannot be opened, -2 when it is
// missing and may not be created.
int open_part(platform::FileSystem& fs, const std::string& path, bool create) {
    if (!create && !fs.file_exists(path)) return -2;
    int handle =
        fs.open(path, create ? platform::OpenMode::create : platform::OpenMode::read_write);
    return handle < 0 ? -1 : handle;
}

void close_entry(open_table::OpenDatabase& db) {
    if (db.walk == DbWalk::indexed) write_held(db);
    db.index.reset();
    db.window.clear();
    db.held.clear();
    db.fs->close(db.key_handle);
    db.fs->close(db.record_handle);
    db.open = false;
    db.has_position = false;
}

}  // namespace

namespace open_table {

OpenDatabase* find(const char* base) {
    std::size_t length = std::strlen(base);
    for (OpenDatabase& db : table) {
        if (db.open && static_cast<std::size_t>(db.base_length) >= length &&
            std::memcmp(db.base, base, length) == 0) {
            return &db;
        }
    }
    return nullptr;
}

}  // namespace open_table

std::int16_t db_open(platform::FileSystem& fs, const char* base, bool create) {
    std::size_t length = std::strlen(base);
    if (length + 4 >= static_cast<std::size_t>(open_table::base_path_size)) {
        return db_record_open_failed;
    }
    open_table::OpenDatabase* db = free_entry();
    if (db == nullptr) return db_table_full;

    std::string stem(base, length);
    int record = open_part(fs, stem + ".REC", create);
    if (record == -2) return db_record_missing;
    if (record < 0) return db_record_open_failed;
    int key = open_part(fs, stem + ".KEY", create);
    if (key < 0) {
        fs.close(record);
        return key == -2 ? db_key_missing : db_key_open_failed;
    }

    *db = open_table::OpenDatabase{};
    db->registered = true;
    db->open = true;
    db->fs = &fs;
    std::memcpy(db->base, base, length);
    db->base_length = static_cast<int>(length);
    db->record_handle = record;
    db->key_handle = key;
    db->walk = walk_for_new;
    if (db->walk == DbWalk::indexed) {
        // A read that fails here is tried again by the first operation, which reports it.
        db->index = std::make_unique<KeyIndex>();
        db->index->build(fs, key);
    }
    return db_done;
}

DbWalk db_set_walk(DbWalk walk) {
    DbWalk previous = walk_for_new;
    walk_for_new = walk;
    return previous;
}

std::int16_t db_close(const char* base) {
    open_table::OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    close_entry(*db);
    return db_done;
}

void db_close_all() {
    for (open_table::OpenDatabase& db : table) {
        if (db.open) close_entry(db);
    }
}

}  // namespace zor
