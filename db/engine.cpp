// The entry operations: reading in key order, lookup by key scan or ordered walk, store
// and delete.  One key block is read or written per step; every walk is bounded by the
// number of blocks in the key file, and a block that does not fit the file is damage.
#include "db/engine.h"

#include <cstring>

#include "db/block.h"
#include "db/open_table.h"
#include "db/scramble.h"

namespace zor {

namespace {

using open_table::OpenDatabase;

// The key file is read in groups of this many blocks by the key scan.
constexpr int scan_group_blocks = 100;
// A record buffer whose first 128 bytes are zero asks db_find for a key scan.
constexpr int scan_request_bytes = 128;

// The caller's key as it was before any scrambling: its bytes up to its significant
// length.
struct GivenKey {
    char plain[key_length] = {};
    int length = 0;
};

GivenKey take_key(const char* key) {
    GivenKey given;
    while (given.length < key_length && key[given.length] != '\0') {
        given.plain[given.length] = key[given.length];
        ++given.length;
    }
    return given;
}

// Compares the stored key's first n plain bytes with the given key: <0, 0 or >0.
int compare(const KeyBlock& block, const GivenKey& given) {
    char plain[key_length];
    std::memcpy(plain, block.key, key_length);
    scramble(plain, key_length);
    return std::memcmp(plain, given.plain, static_cast<std::size_t>(given.length));
}

// A negative result leaves no position: after a failure or damage the cached block may
// not match the file, and it must not steer the next walk.
std::int16_t fail(OpenDatabase& db, std::int16_t result) {
    db.has_position = false;
    return result;
}

// The number of 36-byte blocks in the key file (the header included).
std::int16_t count_blocks(OpenDatabase& db, std::uint32_t& blocks) {
    std::int64_t length = file_length(db.key_handle);
    if (length < 0) return db_key_read_failed;
    if (length % key_block_size != 0) return db_key_file_damaged;
    if (length / key_block_size > 0xFFFFFFFF) return db_key_file_damaged;
    blocks = static_cast<std::uint32_t>(length / key_block_size);
    return db_done;
}

// The most key blocks a chain can visit in a file of this many blocks.
std::uint32_t chain_limit(std::uint32_t blocks) {
    return blocks > 1 ? blocks - 1 : 0;
}

// Reads the header block into the cache; an empty key file reads as an empty header.
// Also gives the number of blocks, and checks that the file is made of whole blocks.
std::int16_t read_header(OpenDatabase& db, std::uint32_t& blocks, bool& empty_file) {
    char bytes[key_block_size];
    std::int32_t n = read_block(db.key_handle, 1, bytes, key_block_size);
    if (n < 0) return db_key_read_failed;
    std::int16_t result = count_blocks(db, blocks);
    if (result != db_done) return result;
    empty_file = n == 0;
    if (!empty_file && n != key_block_size) return db_key_file_damaged;
    db.header = empty_file ? HeaderBlock{} : key_file::decode_header(bytes);
    return db_done;
}

enum class Kind { live, freed };

// Reads key block n, which a link of the given kind leads to.  Damage when n is not a
// key block of the file, when the block does not carry its own number, or when it is of
// the other kind.
std::int16_t read_key_block(OpenDatabase& db, std::uint32_t blocks, std::uint32_t n, Kind kind,
                            KeyBlock& block, std::int16_t read_error = db_key_read_failed) {
    if (n < 2 || n > blocks) return db_key_file_damaged;
    char bytes[key_block_size];
    std::int32_t got = read_block(db.key_handle, n, bytes, key_block_size);
    if (got < 0) return read_error;
    if (got != key_block_size) return db_key_file_damaged;
    block = key_file::decode_key_block(bytes);
    if (block.self_block != n) return db_key_file_damaged;
    if (key_file::is_freed(block) != (kind == Kind::freed)) return db_key_file_damaged;
    return db_done;
}

std::int16_t write_key_block(OpenDatabase& db, const KeyBlock& block) {
    char bytes[key_block_size];
    key_file::encode(block, bytes);
    std::int32_t n = write_block(db.key_handle, block.self_block, bytes, key_block_size);
    return n == key_block_size ? db_done : db_key_write_failed;
}

std::int16_t write_header(OpenDatabase& db, std::int16_t write_error) {
    char bytes[key_block_size];
    key_file::encode(db.header, bytes);
    std::int32_t n = write_block(db.key_handle, 1, bytes, key_block_size);
    return n == key_block_size ? db_done : write_error;
}

// The last step of every read: the record of the position, unscrambled.  A slot that is
// missing or cut short cannot be the entry's record.
std::int16_t read_record(OpenDatabase& db, char* record, int length) {
    std::int32_t n = read_block(db.record_handle, db.position.self_block, record, length);
    if (n != length) return db_record_read_failed;
    scramble(record, length);
    return db_done;
}

void start_new_run(OpenDatabase& db) {
    db.run_direction = 0;
    db.run_steps = 0;
}

// Where a walk for the given key begins, next to the position.  down is set when it
// begins at the position's prev_block.
struct Start {
    std::uint32_t link = 0;
    bool down = false;
};

Start starting_point(const OpenDatabase& db, const GivenKey& given) {
    if (!db.has_position) return {db.header.first_block, false};
    int order = compare(db.position, given);
    if (order > 0) {
        if (db.position.prev_block != 0) return {db.position.prev_block, true};
        return {db.header.first_block, false};
    }
    if (order < 0) {
        if (db.position.next_block != 0) return {db.position.next_block, false};
        return {db.header.first_block, false};
    }
    return {db.position.self_block, false};
}

// Moves one way until it meets the key or passes the place where the key would stand.
// db_done with the entry as position, or db_no_entry with the last block examined as
// position.
std::int16_t ordered_walk(OpenDatabase& db, std::uint32_t blocks, const GivenKey& given) {
    std::uint32_t link = starting_point(db, given).link;
    bool seen_higher = false;
    bool seen_lower = false;
    for (std::uint32_t steps = 0;; ++steps) {
        if (link == 0) return db_no_entry;
        if (steps >= chain_limit(blocks)) return db_key_file_damaged;
        KeyBlock block;
        std::int16_t result = read_key_block(db, blocks, link, Kind::live, block);
        if (result != db_done) return result;
        db.position = block;
        db.has_position = true;
        int order = compare(block, given);
        if (order == 0) return db_done;
        if (order > 0) {
            seen_higher = true;
            if (seen_lower || block.prev_block == 0) return db_no_entry;
            link = block.prev_block;
        } else {
            seen_lower = true;
            if (seen_higher || block.next_block == 0) return db_no_entry;
            link = block.next_block;
        }
    }
}

// The first live block in file order whose scrambled key begins with the scrambled
// given key.  The position stays when nothing matches.
std::int16_t key_scan(OpenDatabase& db, std::uint32_t blocks, const char* scrambled_key,
                      int key_size, char* record, int length) {
    constexpr int group_bytes = scan_group_blocks * key_block_size;
    char group[group_bytes];
    for (std::uint32_t g = 1; (g - 1) * static_cast<std::uint64_t>(scan_group_blocks) < blocks;
         ++g) {
        std::int32_t n = read_block(db.key_handle, g, group, group_bytes);
        if (n < 0) return db_key_read_failed;
        if (n % key_block_size != 0) return db_key_file_damaged;
        for (int i = 0; i < n / key_block_size; ++i) {
            std::uint32_t number = (g - 1) * scan_group_blocks + static_cast<std::uint32_t>(i) + 1;
            if (number == 1) continue;
            KeyBlock block = key_file::decode_key_block(group + i * key_block_size);
            if (key_file::is_freed(block)) continue;
            if (std::memcmp(block.key, scrambled_key, static_cast<std::size_t>(key_size)) != 0) {
                continue;
            }
            if (block.self_block != number) return db_key_file_damaged;
            db.position = block;
            db.has_position = true;
            return read_record(db, record, length);
        }
        if (n < group_bytes) break;
    }
    return db_no_entry;
}

// db_next and db_prev: one step along the list from the position.
std::int16_t step(const char* base, char* record, int length, int direction) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    if (!db->has_position) return db_no_entry;
    std::uint32_t link = direction > 0 ? db->position.next_block : db->position.prev_block;
    if (link == 0) return db_no_entry;

    std::uint32_t blocks = 0;
    std::int16_t result = count_blocks(*db, blocks);
    if (result != db_done) return fail(*db, result);
    if (db->run_direction != direction) {
        db->run_direction = direction;
        db->run_steps = 0;
    }
    // The run's first block and every step so far were distinct live blocks.
    if (db->run_steps + 1 >= chain_limit(blocks)) return fail(*db, db_key_file_damaged);
    KeyBlock block;
    result = read_key_block(*db, blocks, link, Kind::live, block);
    if (result != db_done) return fail(*db, result);
    ++db->run_steps;
    db->position = block;
    result = read_record(*db, record, length);
    return result == db_done ? result : fail(*db, result);
}

// Where a new key goes: its neighbours in the list, found by a walk from the position.
struct Place {
    bool found = false;  // an entry with an equal key exists: replace it
    std::uint32_t found_block = 0;
    bool has_lower = false;
    bool has_higher = false;
    KeyBlock lower;
    KeyBlock higher;
};

std::int16_t find_place(OpenDatabase& db, std::uint32_t blocks, const GivenKey& given,
                        Place& place) {
    Start start = starting_point(db, given);
    std::uint32_t link = start.link;
    for (std::uint32_t steps = 0;; ++steps) {
        if (steps >= chain_limit(blocks)) return db_key_file_damaged;
        KeyBlock block;
        std::int16_t result = read_key_block(db, blocks, link, Kind::live, block);
        if (result != db_done) return result;
        db.position = block;
        db.has_position = true;
        int order = compare(block, given);
        if (order == 0) {
            place.found = true;
            place.found_block = block.self_block;
            return db_done;
        }
        if (order < 0) {
            place.lower = block;
            place.has_lower = true;
            if (start.down) {
                if (block.next_block == 0) return db_done;
                place.has_higher = true;
                result = read_key_block(db, blocks, block.next_block, Kind::live, place.higher);
                if (result == db_done) db.position = place.higher;
                return result;
            }
            if (block.next_block == 0) return db_done;
            link = block.next_block;
        } else {
            place.higher = block;
            place.has_higher = true;
            if (!start.down) {
                if (block.prev_block == 0) return db_done;
                place.has_lower = true;
                result = read_key_block(db, blocks, block.prev_block, Kind::live, place.lower);
                if (result == db_done) db.position = place.lower;
                return result;
            }
            if (block.prev_block == 0) return db_done;
            link = block.prev_block;
        }
    }
}

std::int16_t replace_record(OpenDatabase& db, std::uint32_t slot, char* record, int length) {
    scramble(record, length);
    std::int32_t n = write_block(db.record_handle, slot, record, length);
    if (n != length) return db_record_write_failed;
    return static_cast<std::int16_t>(n);
}

std::int16_t store(OpenDatabase& db, char* key, char* record, int length) {
    std::uint32_t blocks = 0;
    bool empty_database = false;
    std::int16_t result = read_header(db, blocks, empty_database);
    if (result != db_done) return result;
    GivenKey given = take_key(key);
    scramble(key, key_length);

    bool only_entry = empty_database || db.header.first_block == 0;
    Place place;
    if (!only_entry) {
        if (db.has_position && compare(db.position, given) == 0) {
            return replace_record(db, db.position.self_block, record, length);
        }
        result = find_place(db, blocks, given, place);
        if (result != db_done) return result;
        if (place.found) return replace_record(db, place.found_block, record, length);
    }

    HeaderBlock& header = db.header;
    KeyBlock fresh;
    bool appended = false;
    if (header.free_head != 0) {
        result = read_key_block(db, blocks, header.free_head, Kind::freed, fresh);
        if (result != db_done) return result;
        if (fresh.next_block == 1 || fresh.next_block > blocks) return db_key_file_damaged;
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

    if (only_entry) {
        if ((result = write_header(db, db_key_write_failed)) != db_done) return result;
        if ((result = write_key_block(db, fresh)) != db_done) return result;
        if (write_block(db.record_handle, fresh.self_block, record, length) != length) {
            return db_record_write_failed;
        }
        db.position = fresh;
        db.has_position = true;
        return db_done;
    }

    if ((result = write_key_block(db, fresh)) != db_done) return result;
    if (write_block(db.record_handle, fresh.self_block, record, length) != length) {
        return db_record_write_failed;
    }
    if (place.has_higher) {
        place.higher.prev_block = fresh.self_block;
        if ((result = write_key_block(db, place.higher)) != db_done) return result;
    }
    if (place.has_lower) {
        place.lower.next_block = fresh.self_block;
        if ((result = write_key_block(db, place.lower)) != db_done) return result;
    }
    if ((result = write_header(db, db_key_write_failed)) != db_done) return result;
    db.position = place.has_lower ? place.lower : place.higher;
    db.has_position = true;
    return db_changed;
}

bool is_link(std::uint32_t link, std::uint32_t blocks) {
    return link == 0 || (link >= 2 && link <= blocks);
}

std::int16_t remove(OpenDatabase& db, char* key) {
    std::uint32_t blocks = 0;
    bool empty_file = false;
    std::int16_t result = read_header(db, blocks, empty_file);
    if (result != db_done) return result;
    GivenKey given = take_key(key);
    scramble(key, key_length);
    result = ordered_walk(db, blocks, given);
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
        result =
            read_key_block(db, blocks, header.free_tail, Kind::freed, tail, db_key_write_failed);
        if (result != db_done) return result;
    }
    if (p != 0 && (result = read_key_block(db, blocks, p, Kind::live, lower)) != db_done) {
        return result;
    }
    if (n != 0 && (result = read_key_block(db, blocks, n, Kind::live, higher)) != db_done) {
        return result;
    }

    KeyBlock freed;
    freed.prev_block = header.free_tail;
    freed.next_block = 0;
    freed.self_block = entry.self_block;
    if ((result = write_key_block(db, freed)) != db_done) return result;
    if (header.free_tail != 0) {
        tail.next_block = freed.self_block;
        if ((result = write_key_block(db, tail)) != db_done) return result;
    }
    header.free_tail = freed.self_block;
    if (header.free_head == 0) header.free_head = freed.self_block;
    if (p == 0) header.first_block = n;
    if ((result = write_header(db, db_key_read_failed)) != db_done) return result;
    if (p != 0) {
        lower.next_block = n;
        if ((result = write_key_block(db, lower)) != db_done) return result;
    }
    if (n != 0) {
        higher.prev_block = p;
        if ((result = write_key_block(db, higher)) != db_done) return result;
    }
    db.has_position = n != 0 || p != 0;
    if (n != 0) {
        db.position = higher;
    } else if (p != 0) {
        db.position = lower;
    }
    return db_changed;
}

}  // namespace

std::int16_t db_first(const char* base, char* record, int length) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    start_new_run(*db);
    std::uint32_t blocks = 0;
    bool empty_file = false;
    std::int16_t result = read_header(*db, blocks, empty_file);
    if (result != db_done) return fail(*db, result);
    if (db->header.first_block == 0) {
        db->has_position = false;
        return db_no_entry;
    }
    KeyBlock block;
    result = read_key_block(*db, blocks, db->header.first_block, Kind::live, block);
    if (result != db_done) return fail(*db, result);
    db->position = block;
    db->has_position = true;
    result = read_record(*db, record, length);
    return result == db_done ? result : fail(*db, result);
}

std::int16_t db_next(const char* base, char* record, int length) {
    return step(base, record, length, +1);
}

std::int16_t db_prev(const char* base, char* record, int length) {
    return step(base, record, length, -1);
}

std::int16_t db_find(const char* base, char* key, char* record, int length) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    start_new_run(*db);
    std::uint32_t blocks = 0;
    bool empty_file = false;
    std::int16_t result = read_header(*db, blocks, empty_file);
    if (result != db_done) return fail(*db, result);

    bool scan = true;
    for (int i = 0; i < scan_request_bytes && i < length; ++i) {
        if (record[i] != 0) scan = false;
    }
    GivenKey given = take_key(key);
    scramble(key, given.length);
    if (scan) {
        result = key_scan(*db, blocks, key, given.length, record, length);
    } else {
        result = ordered_walk(*db, blocks, given);
        if (result == db_done) result = read_record(*db, record, length);
    }
    return result < 0 ? fail(*db, result) : result;
}

std::int16_t db_store(const char* base, char* key, char* record, int length) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    start_new_run(*db);
    std::int16_t result = store(*db, key, record, length);
    return result < 0 ? fail(*db, result) : result;
}

std::int16_t db_delete(const char* base, char* key) {
    OpenDatabase* db = open_table::find(base);
    if (db == nullptr) return db_not_open;
    start_new_run(*db);
    std::int16_t result = remove(*db, key);
    return result < 0 ? fail(*db, result) : result;
}

}  // namespace zor
