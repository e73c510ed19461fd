// The entry operations: reading in key order, lookup by key scan or ordered walk, store
// and delete, for both walks.  What a store or a delete writes, and in which order, is
// decided here once for both: the walks only say where the key is or would go.
#include "db/engine.h"

#include <algorithm>
#include <cstring>

#include "db/block.h"
#include "db/held_writes.h"
#include "db/indexed_walk.h"
#include "db/key_index.h"
#include "db/open_table.h"
#include "db/plain_walk.h"
#include "db/scramble.h"
#include "db/take_back.h"
#include "db/walk.h"

namespace zor {

namespace {

using open_table::OpenDatabase;

// A record buffer whose first 128 bytes are zero asks db_find for a key scan.
constexpr int kScanRequestBytes = 128;
// At most this many stores are held at a time.
constexpr int kHoldLimit = 1 << 16;

bool indexed(const OpenDatabase& db) {
    return db.walk == DbWalk::indexed;
}

bool index_damaged(const OpenDatabase& db) {
    return indexed(db) && db.index->state() == KeyIndex::State::damaged;
}

// A negative result leaves no position: after a failure or damage the cached block may not
// match the file, and it must not steer the next walk.  After a failed write the index no
// longer knows what the file holds: it is read again by the next operation.
std::int16_t fail(OpenDatabase& db, std::int16_t result) {
    db.has_position = false;
    const bool damage = result == db_key_file_damaged || result == db_record_file_short;
    if (damage && db.found_damaged == db_done) db.found_damaged = result;
    // Nothing held goes into a book found damaged.
    if (damage) db.held.clear();
    if (indexed(db) && !damage && result != db_record_read_failed) {
        db.index->forget();
        db.held.clear();
    }
    return result;
}

std::int16_t settle(OpenDatabase& db, std::int16_t result) {
    return result < 0 ? fail(db, result) : result;
}

void start_new_run(OpenDatabase& db) {
    db.run_direction = 0;
    db.run_steps = 0;
}

// ---- the index at the operations that reread the header ----

// The only entry has no record: a first store was cut short after its key block.  Looked
// at once per such entry, when the record length is known.
void drop_entry_without_record(OpenDatabase& db, int length) {
    KeyIndex& index = *db.index;
    if (index.order().size() != 1) return;
    std::uint32_t only = index.header().first_block;
    if (index.checked_only_entry == only) return;
    index.checked_only_entry = only;
    platform::FileVersion record_file;
    if (db.fs->version(db.record_handle, record_file) != 0) return;
    if (record_file.length >= std::int64_t{only} * length) return;
    index.drop_only_entry();
    if (db.has_position && db.position.self_block == only) db.has_position = false;
}

// Whether the record file holds the record of every entry on the list: a record file cut
// short would have its missing entries read as nothing, and a store would write them anew
// into a file with holes.  Looked at once for each reading of the key file.
void check_record_file(OpenDatabase& db, int length) {
    if (db.records_checked) return;
    db.records_checked = true;
    db.records_short = false;
    const std::uint32_t highest = db.index->highest_entry();
    if (highest == 0) return;
    const std::int64_t records = db.fs->length(db.record_handle);
    db.records_short = records >= 0 && records < std::int64_t{highest} * length;
}

// Writes what is held, then brings the index up to date with the file: built again when
// another program changed the file, and the position taken afresh from it (or dropped when
// its block is no longer a live entry).  length 0: not known.
std::int16_t refresh_index(OpenDatabase& db, int length) {
    db.window.clear();
    std::int16_t result = write_held(db);
    if (result != db_done) return result;
    KeyIndex& index = *db.index;
    bool rebuild = index.state() == KeyIndex::State::unread;
    if (!rebuild) {
        result = index.check_changed(*db.fs, db.key_handle, rebuild);
        if (result != db_done) return result;
    }
    if (rebuild) {
        result = index.build(*db.fs, db.key_handle);
        if (result != db_done) return result;
        if (db.has_position && index.state() == KeyIndex::State::sound) {
            std::uint32_t n = db.position.self_block;
            db.has_position = index.on_list(n);
            if (db.has_position) db.position = index.block(n);
        }
    }
    if (rebuild) db.records_checked = false;
    if (index.state() != KeyIndex::State::sound) return db_done;
    if (length > 0) db.record_length = length;
    if (db.record_length > 0) {
        drop_entry_without_record(db, db.record_length);
        check_record_file(db, db.record_length);
    }
    db.header = index.header();
    return db_done;
}

// For db_next and db_prev, which do not reread the header: an index dropped after a
// failure is read again, nothing more.
std::int16_t index_ready(OpenDatabase& db) {
    std::int16_t result = write_held(db);
    if (result != db_done) return result;
    if (db.index->state() != KeyIndex::State::unread) return db_done;
    return refresh_index(db, 0);
}

std::int16_t read_indexed_record(OpenDatabase& db, char* record, int length) {
    std::int16_t result =
        db.window.read(*db.fs, db.record_handle, db.position.self_block, record, length);
    if (result == db_done) scramble(record, length);
    return result;
}

// ---- blocks and records, from and to the files, the index and what is held ----

// Key block n as read by a walk of either kind (see read_key_block).
std::int16_t load_block(OpenDatabase& db, std::uint32_t blocks, std::uint32_t n, Kind kind,
                        KeyBlock& block, std::int16_t read_error = db_key_read_failed) {
    if (!indexed(db)) return read_key_block(db, blocks, n, kind, block, read_error);
    if (n < 2 || n > blocks) return db_key_file_damaged;
    block = db.index->block(n);
    if (key_file::is_freed(block) != (kind == Kind::freed)) return db_key_file_damaged;
    return db_done;
}

std::int16_t put_key_block(OpenDatabase& db, const KeyBlock& block, bool hold) {
    if (hold) {
        db.held.note_block(*db.index, block.self_block);
    } else {
        char bytes[key_block_size];
        key_file::encode(block, bytes);
        if (write_block(*db.fs, db.key_handle, block.self_block, bytes, key_block_size) !=
            key_block_size) {
            return db_key_write_failed;
        }
    }
    if (indexed(db)) db.index->put(block);
    return db_done;
}

// Blocks of consecutive numbers, in one write.
std::int16_t put_key_blocks(OpenDatabase& db, const KeyBlock* blocks, int count) {
    constexpr int kMost = 4;
    char bytes[kMost * key_block_size];
    if (count > kMost) return db_key_write_failed;
    for (int i = 0; i < count; ++i)
        key_file::encode(blocks[i], bytes + i * key_block_size);
    const std::int64_t size = std::int64_t{count} * key_block_size;
    if (write_blocks(*db.fs, db.key_handle, blocks[0].self_block, static_cast<std::uint32_t>(count),
                     bytes, key_block_size) != size) {
        return db_key_write_failed;
    }
    if (indexed(db)) {
        for (int i = 0; i < count; ++i)
            db.index->put(blocks[i]);
    }
    return db_done;
}

std::int16_t put_header(OpenDatabase& db, std::int16_t write_error, bool hold) {
    if (hold) {
        db.held.header = true;
    } else {
        char bytes[key_block_size];
        key_file::encode(db.header, bytes);
        if (write_block(*db.fs, db.key_handle, 1, bytes, key_block_size) != key_block_size) {
            return write_error;
        }
    }
    if (indexed(db)) db.index->put(db.header);
    return db_done;
}

// The record (already scrambled) into its slot.
std::int16_t put_record(OpenDatabase& db, std::uint32_t slot, const char* record, int length,
                        bool hold) {
    db.window.clear();
    if (hold) {
        db.held.put_record(slot, record, length);
        return write_held_records(db);
    }
    if (write_block(*db.fs, db.record_handle, slot, record, length) != length) {
        return db_record_write_failed;
    }
    return db_done;
}

// After the key file was written: the index takes the file's new version.
std::int16_t key_file_written(OpenDatabase& db, bool hold) {
    if (!indexed(db) || hold) return db_done;
    return db.index->note_version(*db.fs, db.key_handle);
}

// ---- db_find ----

std::int16_t find(OpenDatabase& db, char* key, char* record, int length) {
    bool scan = true;
    for (int i = 0; i < kScanRequestBytes && i < length; ++i) {
        if (record[i] != 0) scan = false;
    }
    GivenKey given = take_key(key);
    std::uint32_t blocks = 0;
    if (!indexed(db) || index_damaged(db)) {
        bool empty_file = false;
        std::int16_t result = read_header(db, blocks, empty_file);
        if (result != db_done) return result;
    }
    scramble(key, given.length);
    std::int16_t result;
    if (!indexed(db) || index_damaged(db)) {
        if (scan) return plain_scan(db, blocks, key, given.length, record, length);
        result = plain_walk(db, blocks, given);
        return result == db_done ? read_record(db, record, length) : result;
    }
    result = scan ? indexed_scan(db, given) : indexed_walk(db, given);
    return result == db_done ? read_indexed_record(db, record, length) : result;
}

// ---- db_store ----

// Whether the key's stored form is 24 zero bytes, the mark of a freed key block: written on
// the list it would make the book read as damaged.  Such a key is refused before anything
// changes, held stores included.
bool stores_as_freed(const char* key) {
    char stored[key_length];
    std::memcpy(stored, key, key_length);
    scramble(stored, key_length);
    return std::all_of(stored, stored + key_length, [](char c) { return c == 0; });
}

std::int16_t store(OpenDatabase& db, char* key, char* record, int length, bool hold) {
    std::uint32_t blocks = 0;
    bool empty_database = false;
    if (indexed(db)) {
        blocks = db.index->blocks();
        empty_database = blocks == 0;
    } else {
        std::int16_t result = read_header(db, blocks, empty_database);
        if (result != db_done) return result;
    }
    GivenKey given = take_key(key);

    bool only_entry = empty_database || db.header.first_block == 0;
    Place place;
    bool at_position = false;
    if (!only_entry) {
        if (db.has_position && compare(db.position, given) == 0) {
            place.found = true;
            place.found_block = db.position.self_block;
            at_position = true;
        } else if (indexed(db)) {
            indexed_place(db, given, place);
        } else {
            std::int16_t result = plain_place(db, blocks, given, place);
            if (result != db_done) return result;
        }
    }

    SortedEntry entry;
    std::memcpy(entry.key, key, key_length);
    scramble(key, key_length);

    std::int16_t result;
    db.taken.armed = false;
    if (place.found) {
        if (indexed(db) && !at_position) {
            db.position = db.index->block(place.found_block);
            db.has_position = true;
        }
        scramble(record, length);
        const std::uint32_t slot = place.found_block;
        if (!hold) {
            // The record it replaces is kept: a write that fails part-way, or a replacement
            // the program cannot stand by (db_take_back), puts it back.
            TakeBack& taken = db.taken;
            if (!taken.start(*db.fs, db.key_handle, db.record_handle, length) ||
                !keep_former_records(*db.fs, db.record_handle, std::int64_t{slot - 1} * length,
                                     static_cast<std::size_t>(length), taken.record_length,
                                     taken.former_records)) {
                taken.armed = false;
                return db_record_read_failed;
            }
        }
        result = put_record(db, slot, record, length, hold);
        if (result != db_done) {
            if (!hold) take_back(*db.fs, db.key_handle, db.record_handle, db.taken);
            return result;
        }
        if (hold) ++db.held.stores;
        return static_cast<std::int16_t>(length);
    }

    HeaderBlock& header = db.header;
    // What is written is noted as it goes, so that a failed write takes it all back.
    // (Held, what write_held writes is noted instead, as the blocks are put.)
    TakeBack& taken = db.taken;
    if (!hold) {
        if (!taken.start(*db.fs, db.key_handle, db.record_handle, length)) {
            return db_key_read_failed;
        }
        taken.header = header;
    }
    KeyBlock fresh;
    bool appended = false;
    if (header.free_head != 0) {
        result = load_block(db, blocks, header.free_head, Kind::freed, fresh);
        if (result != db_done) return result;
        if (fresh.next_block == 1 || fresh.next_block > blocks) return db_key_file_damaged;
        if (!hold) taken.former.push_back(fresh);
        header.free_head = fresh.next_block;
        if (header.free_head == 0) header.free_tail = 0;
    } else if (empty_database) {
        header = HeaderBlock{};
        fresh.self_block = 2;
        appended = true;
    } else {
        fresh.self_block = blocks + 1;
        appended = true;
    }
    fresh.prev_block = place.has_lower ? place.lower.self_block : 0;
    fresh.next_block = place.has_higher ? place.higher.self_block : 0;
    std::memcpy(fresh.key, key, key_length);
    scramble(record, length);

    if (!place.has_lower) header.first_block = fresh.self_block;
    if (empty_database) {
        header.last_appended = 2;
    } else if (appended && place.has_lower) {
        header.last_appended = fresh.self_block;
    }

    const auto undone = [&](std::int16_t failure) {
        if (!hold) take_back(*db.fs, db.key_handle, db.record_handle, taken);
        return failure;
    };
    const auto new_block = [&]() { return put_key_block(db, fresh, hold); };
    const auto new_record = [&]() {
        (hold ? db.held.new_slots : taken.slots).push_back(fresh.self_block);
        return put_record(db, fresh.self_block, record, length, hold);
    };
    const auto new_header = [&]() {
        if (!hold) taken.header_written = true;
        return put_header(db, db_key_write_failed, hold);
    };
    // A block of the file rewritten: as it was, for the take-back.
    const auto neighbour = [&](KeyBlock& block) {
        if (!hold) taken.former.push_back(block);
    };
    if (only_entry) {
        if ((result = new_header()) != db_done) return undone(result);
        if ((result = new_block()) != db_done) return undone(result);
        if ((result = new_record()) != db_done) return undone(result);
        db.position = fresh;
    } else {
        if ((result = new_block()) != db_done) return undone(result);
        if ((result = new_record()) != db_done) return undone(result);
        if (place.has_higher) {
            neighbour(place.higher);
            place.higher.prev_block = fresh.self_block;
            if ((result = put_key_block(db, place.higher, hold)) != db_done) return undone(result);
        }
        if (place.has_lower) {
            neighbour(place.lower);
            place.lower.next_block = fresh.self_block;
            if ((result = put_key_block(db, place.lower, hold)) != db_done) return undone(result);
        }
        if ((result = new_header()) != db_done) return undone(result);
        db.position = place.has_lower ? place.lower : place.higher;
    }
    db.has_position = true;
    if (indexed(db)) {
        entry.block = fresh.self_block;
        db.index->order().insert(entry);
    }
    if (hold) ++db.held.stores;
    if ((result = key_file_written(db, hold)) != db_done) return undone(result);
    return only_entry ? db_done : db_changed;
}

// ---- db_delete ----

bool is_link(std::uint32_t link, std::uint32_t blocks) {
    return link == 0 || (link >= 2 && link <= blocks);
}

std::int16_t remove(OpenDatabase& db, char* key) {
    std::uint32_t blocks = 0;
    if (indexed(db)) {
        blocks = db.index->blocks();
    } else {
        bool empty_file = false;
        std::int16_t result = read_header(db, blocks, empty_file);
        if (result != db_done) return result;
    }
    GivenKey given = take_key(key);
    scramble(key, key_length);
    SortedKeys::Place found;
    std::int16_t result =
        indexed(db) ? indexed_walk(db, given, &found) : plain_walk(db, blocks, given);
    if (result != db_done) return result;

    // Every block the delete rewrites is read and checked before the first write, so a
    // damaged neighbour cannot leave the entry half unlinked.
    KeyBlock entry = db.position;
    std::uint32_t p = entry.prev_block;
    std::uint32_t n = entry.next_block;
    HeaderBlock& header = db.header;
    if (!is_link(p, blocks) || !is_link(n, blocks) || p == entry.self_block ||
        n == entry.self_block || (p != 0 && p == n) || !is_link(header.free_tail, blocks) ||
        header.free_tail == entry.self_block) {
        return db_key_file_damaged;
    }
    KeyBlock tail, lower, higher;
    if (header.free_tail != 0) {
        result = load_block(db, blocks, header.free_tail, Kind::freed, tail, db_key_write_failed);
        if (result != db_done) return result;
    }
    if (p != 0 && (result = load_block(db, blocks, p, Kind::live, lower)) != db_done) {
        return result;
    }
    if (n != 0 && (result = load_block(db, blocks, n, Kind::live, higher)) != db_done) {
        return result;
    }
    if ((p != 0 && lower.next_block != entry.self_block) ||
        (n != 0 && higher.prev_block != entry.self_block)) {
        return db_key_file_damaged;
    }

    KeyBlock freed;
    freed.prev_block = header.free_tail;
    freed.next_block = 0;
    freed.self_block = entry.self_block;
    if ((result = put_key_block(db, freed, false)) != db_done) return result;
    if (header.free_tail != 0) {
        tail.next_block = freed.self_block;
        if ((result = put_key_block(db, tail, false)) != db_done) return result;
    }
    header.free_tail = freed.self_block;
    if (header.free_head == 0) header.free_head = freed.self_block;
    if (p == 0) header.first_block = n;
    if ((result = put_header(db, db_key_read_failed, false)) != db_done) return result;
    lower.next_block = n;
    higher.prev_block = p;
    if (p != 0 && n != 0 && p + 1 == freed.self_block && n == freed.self_block + 1) {
        // Neighbours in the blocks on either side (a book stored in key order, as bulk
        // registration and the rebuilds write it): one write puts both links in place, the
        // freed block between them rewritten as it now stands.
        const KeyBlock run[] = {lower, freed, higher};
        if ((result = put_key_blocks(db, run, 3)) != db_done) return result;
    } else {
        if (p != 0 && (result = put_key_block(db, lower, false)) != db_done) return result;
        if (n != 0 && (result = put_key_block(db, higher, false)) != db_done) return result;
    }
    db.has_position = n != 0 || p != 0;
    if (n != 0) {
        db.position = higher;
    } else if (p != 0) {
        db.position = lower;
    }
    if (indexed(db) && !(found == db.index->order().end())) db.index->order().erase(found);
    if ((result = key_file_written(db, false)) != db_done) return result;
    return db_changed;
}

}  // namespace

std::int16_t db_found_damaged(const char* base) {
    OpenDatabase* db = open_table::find(base);
    return db != nullptr ? db->found_damaged : db_done;
}

std::int16_t db_check(const char* base, int length) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    db->taken.armed = false;
    if (!indexed(*db)) return db_done;
    std::int16_t result = refresh_index(*db, length);
    if (result != db_done) return fail(*db, result);
    if (index_damaged(*db)) return fail(*db, db_key_file_damaged);
    if (db->records_short) return fail(*db, db_record_file_short);
    return db_done;
}

std::int16_t db_take_back(const char* base) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    if (!db->taken.armed) return db_no_entry;
    db->window.clear();
    const std::int16_t result = take_back(*db->fs, db->key_handle, db->record_handle, db->taken);
    db->has_position = false;
    if (indexed(*db)) db->index->forget();
    return result;
}

std::int16_t db_first(const char* base, char* record, int length) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    db->taken.armed = false;
    start_new_run(*db);
    if (!indexed(*db)) return settle(*db, plain_first(*db, record, length));
    std::int16_t result = refresh_index(*db, length);
    if (result != db_done) return fail(*db, result);
    if (index_damaged(*db)) return settle(*db, plain_first(*db, record, length));
    if (db->header.first_block == 0) {
        db->has_position = false;
        return db_no_entry;
    }
    db->position = db->index->block(db->header.first_block);
    db->has_position = true;
    return settle(*db, read_indexed_record(*db, record, length));
}

namespace {

// db_next and db_prev: one step along the list from the position.
std::int16_t step(const char* base, char* record, int length, int direction) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    db->taken.armed = false;
    if (!indexed(*db)) return settle(*db, plain_step(*db, record, length, direction));
    std::int16_t result = index_ready(*db);
    if (result != db_done) return fail(*db, result);
    if (index_damaged(*db)) return settle(*db, plain_step(*db, record, length, direction));
    if (!db->has_position) return db_no_entry;
    std::uint32_t link = direction > 0 ? db->position.next_block : db->position.prev_block;
    if (link == 0) return db_no_entry;
    db->position = db->index->block(link);
    return settle(*db, read_indexed_record(*db, record, length));
}

}  // namespace

std::int16_t db_next(const char* base, char* record, int length) {
    return step(base, record, length, +1);
}

std::int16_t db_prev(const char* base, char* record, int length) {
    return step(base, record, length, -1);
}

std::int16_t db_find(const char* base, char* key, char* record, int length) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    db->taken.armed = false;
    start_new_run(*db);
    if (indexed(*db)) {
        std::int16_t result = refresh_index(*db, length);
        if (result != db_done) return fail(*db, result);
    }
    return settle(*db, find(*db, key, record, length));
}

std::int16_t db_store(const char* base, char* key, char* record, int length) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    db->taken.armed = false;
    if (stores_as_freed(key)) return db_key_write_failed;
    start_new_run(*db);
    if (indexed(*db)) {
        std::int16_t result = refresh_index(*db, length);
        if (result != db_done) return fail(*db, result);
        if (index_damaged(*db)) return fail(*db, db_key_file_damaged);
        if (db->records_short) return fail(*db, db_record_file_short);
    }
    return settle(*db, store(*db, key, record, length, false));
}

std::int16_t db_delete(const char* base, char* key) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    db->taken.armed = false;
    start_new_run(*db);
    if (indexed(*db)) {
        std::int16_t result = refresh_index(*db, 0);
        if (result != db_done) return fail(*db, result);
        if (index_damaged(*db)) return fail(*db, db_key_file_damaged);
        if (db->records_short) return fail(*db, db_record_file_short);
    }
    return settle(*db, remove(*db, key));
}

std::int16_t db_store_held(const char* base, char* key, char* record, int length) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    if (!indexed(*db) || db->held.stores >= kHoldLimit) return db_not_held;
    db->taken.armed = false;
    if (stores_as_freed(key)) return db_key_write_failed;
    start_new_run(*db);
    if (db->held.stores == 0) {
        std::int16_t result = refresh_index(*db, length);
        if (result != db_done) return fail(*db, result);
        if (index_damaged(*db)) return fail(*db, db_key_file_damaged);
        if (db->records_short) return fail(*db, db_record_file_short);
        if (!db->held.start(*db->fs, db->key_handle, db->record_handle, length)) {
            return fail(*db, db_key_read_failed);
        }
        db->held.file_blocks = db->index->blocks();
        db->held.header_before = db->header;
    }
    return settle(*db, store(*db, key, record, length, true));
}

std::int16_t db_write_held(const char* base) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    db->taken.armed = false;
    return write_held(*db);
}

int db_held_count(const char* base) {
    OpenDatabase* db = open_table::find(base);
    return db == nullptr ? 0 : db->held.stores;
}

}  // namespace zor
