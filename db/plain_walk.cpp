#include "db/plain_walk.h"

#include <cstring>

#include "db/block.h"
#include "db/scramble.h"

namespace zor {

namespace {

using open_table::OpenDatabase;

// The key file is read in groups of this many blocks by the key scan.
constexpr int kScanGroupBlocks = 100;

// The number of complete 36-byte blocks in the key file (the header included).
std::int16_t count_blocks(OpenDatabase& db, std::uint32_t& blocks) {
    std::int64_t length = file_length(*db.fs, db.key_handle);
    if (length < 0) return db_key_read_failed;
    if (length / key_block_size > 0xFFFFFFFF) return db_key_file_damaged;
    blocks = static_cast<std::uint32_t>(length / key_block_size);
    return db_done;
}

// The most key blocks a chain can visit in a file of this many blocks.
std::uint32_t chain_limit(std::uint32_t blocks) {
    return blocks > 1 ? blocks - 1 : 0;
}

// The first entry, and only it, has no lower neighbour.
bool first_agrees(const OpenDatabase& db, const KeyBlock& block) {
    return (block.prev_block == 0) == (block.self_block == db.header.first_block);
}

// One step of a walk: block was reached from `from` along from's next_block (up) or
// prev_block (down); its link the other way must lead back.
bool back_link_agrees(const KeyBlock& from, const KeyBlock& block, bool up) {
    return (up ? block.prev_block : block.next_block) == from.self_block;
}

// Whether the block at link n is a live entry whose link the other way names `self`.  A
// link that leads nowhere sound simply does not agree.
std::int16_t links_back(OpenDatabase& db, std::uint32_t blocks, std::uint32_t n, std::uint32_t self,
                        bool up, bool& agrees) {
    agrees = false;
    if (n < 2 || n > blocks) return db_done;
    char bytes[key_block_size];
    std::int32_t got = read_block(*db.fs, db.key_handle, n, bytes, key_block_size);
    if (got < 0) return db_key_read_failed;
    if (got != key_block_size) return db_done;
    KeyBlock block = key_file::decode_key_block(bytes);
    agrees = block.self_block == n && !key_file::is_freed(block) &&
             (up ? block.prev_block : block.next_block) == self;
    return db_done;
}

// A block the key scan found by its place in the file: on the list when its lower
// neighbour (or the header, for the first entry) names it; an interrupted insert's unlinked
// block when neither neighbour does; damage when only the higher one does.
enum class Membership { on_list, unlinked, damaged };

std::int16_t membership(OpenDatabase& db, std::uint32_t blocks, const KeyBlock& block,
                        Membership& result) {
    bool lower_agrees = block.prev_block == 0 && block.self_block == db.header.first_block;
    std::int16_t r = db_done;
    if (block.prev_block != 0) {
        r = links_back(db, blocks, block.prev_block, block.self_block, false, lower_agrees);
        if (r != db_done) return r;
    }
    if (lower_agrees) {
        result = Membership::on_list;
        return db_done;
    }
    bool higher_agrees = false;
    if (block.next_block != 0) {
        r = links_back(db, blocks, block.next_block, block.self_block, true, higher_agrees);
        if (r != db_done) return r;
    }
    result = higher_agrees ? Membership::damaged : Membership::unlinked;
    return db_done;
}

}  // namespace

std::int16_t read_header(OpenDatabase& db, std::uint32_t& blocks, bool& empty_file) {
    char bytes[key_block_size];
    std::int32_t n = read_block(*db.fs, db.key_handle, 1, bytes, key_block_size);
    if (n < 0) return db_key_read_failed;
    std::int16_t result = count_blocks(db, blocks);
    if (result != db_done) return result;
    empty_file = n != key_block_size;
    db.header = empty_file ? HeaderBlock{} : key_file::decode_header(bytes);
    // A first store writes the header before the block it names: cut short there, the
    // header names the block after the last as the only entry, and no block is free.
    if (!empty_file && db.header.first_block == blocks + 1 && db.header.free_head == 0 &&
        db.header.free_tail == 0) {
        db.header.first_block = 0;
    }
    return db_done;
}

std::int16_t read_key_block(OpenDatabase& db, std::uint32_t blocks, std::uint32_t n, Kind kind,
                            KeyBlock& block, std::int16_t read_error) {
    if (n < 2 || n > blocks) return db_key_file_damaged;
    char bytes[key_block_size];
    std::int32_t got = read_block(*db.fs, db.key_handle, n, bytes, key_block_size);
    if (got < 0) return read_error;
    if (got != key_block_size) return db_key_file_damaged;
    block = key_file::decode_key_block(bytes);
    if (block.self_block != n) return db_key_file_damaged;
    if (key_file::is_freed(block) != (kind == Kind::freed)) return db_key_file_damaged;
    return db_done;
}

std::int16_t read_record(OpenDatabase& db, char* record, int length) {
    std::int32_t n = read_block(*db.fs, db.record_handle, db.position.self_block, record, length);
    if (n != length) return db_record_read_failed;
    scramble(record, length);
    return db_done;
}

std::int16_t plain_first(OpenDatabase& db, char* record, int length) {
    std::uint32_t blocks = 0;
    bool empty_file = false;
    std::int16_t result = read_header(db, blocks, empty_file);
    if (result != db_done) return result;
    if (db.header.first_block == 0) {
        db.has_position = false;
        return db_no_entry;
    }
    KeyBlock block;
    result = read_key_block(db, blocks, db.header.first_block, Kind::live, block);
    if (result != db_done) return result;
    if (block.prev_block != 0) return db_key_file_damaged;
    db.position = block;
    db.has_position = true;
    return read_record(db, record, length);
}

std::int16_t plain_step(OpenDatabase& db, char* record, int length, int direction) {
    if (!db.has_position) return db_no_entry;
    std::uint32_t link = direction > 0 ? db.position.next_block : db.position.prev_block;
    if (link == 0) return db_no_entry;

    std::uint32_t blocks = 0;
    std::int16_t result = count_blocks(db, blocks);
    if (result != db_done) return result;
    if (db.run_direction != direction) {
        db.run_direction = direction;
        db.run_steps = 0;
    }
    // The run's first block and every step so far were distinct live blocks.
    if (db.run_steps + 1 >= chain_limit(blocks)) return db_key_file_damaged;
    KeyBlock block;
    result = read_key_block(db, blocks, link, Kind::live, block);
    if (result != db_done) return result;
    if (!back_link_agrees(db.position, block, direction > 0)) return db_key_file_damaged;
    ++db.run_steps;
    db.position = block;
    return read_record(db, record, length);
}

std::int16_t plain_walk(OpenDatabase& db, std::uint32_t blocks, const GivenKey& given) {
    std::uint32_t link = starting_point(db, given).link;
    bool seen_higher = false;
    bool seen_lower = false;
    bool stepped = false;
    bool up = false;
    KeyBlock from;
    for (std::uint32_t steps = 0;; ++steps) {
        if (link == 0) return db_no_entry;
        if (steps >= chain_limit(blocks)) return db_key_file_damaged;
        KeyBlock block;
        std::int16_t result = read_key_block(db, blocks, link, Kind::live, block);
        if (result != db_done) return result;
        if (stepped && !back_link_agrees(from, block, up)) return db_key_file_damaged;
        if (!first_agrees(db, block)) return db_key_file_damaged;
        db.position = block;
        db.has_position = true;
        int order = compare(block, given);
        if (order == 0) return db_done;
        if (order > 0) {
            seen_higher = true;
            if (seen_lower || block.prev_block == 0) return db_no_entry;
            link = block.prev_block;
            up = false;
        } else {
            seen_lower = true;
            if (seen_higher || block.next_block == 0) return db_no_entry;
            link = block.next_block;
            up = true;
        }
        from = block;
        stepped = true;
    }
}

std::int16_t plain_scan(OpenDatabase& db, std::uint32_t blocks, const char* scrambled_key,
                        int key_size, char* record, int length) {
    constexpr int group_bytes = kScanGroupBlocks * key_block_size;
    char group[group_bytes];
    for (std::uint32_t g = 1; (g - 1) * static_cast<std::uint64_t>(kScanGroupBlocks) < blocks;
         ++g) {
        std::int32_t n = read_block(*db.fs, db.key_handle, g, group, group_bytes);
        if (n < 0) return db_key_read_failed;
        for (int i = 0; i < n / key_block_size; ++i) {
            std::uint32_t number = (g - 1) * kScanGroupBlocks + static_cast<std::uint32_t>(i) + 1;
            if (number == 1 || number > blocks) continue;
            KeyBlock block = key_file::decode_key_block(group + i * key_block_size);
            if (key_file::is_freed(block)) continue;
            if (std::memcmp(block.key, scrambled_key, static_cast<std::size_t>(key_size)) != 0) {
                continue;
            }
            if (block.self_block != number) return db_key_file_damaged;
            Membership m = Membership::damaged;
            std::int16_t result = membership(db, blocks, block, m);
            if (result != db_done) return result;
            if (m == Membership::unlinked) continue;
            if (m == Membership::damaged) return db_key_file_damaged;
            db.position = block;
            db.has_position = true;
            return read_record(db, record, length);
        }
        if (n < group_bytes) break;
    }
    return db_no_entry;
}

std::int16_t plain_place(OpenDatabase& db, std::uint32_t blocks, const GivenKey& given,
                         Place& place) {
    Start start = starting_point(db, given);
    std::uint32_t link = start.link;
    bool stepped = false;
    KeyBlock from;
    // Reads the neighbour at n, reached from `at` going up or down, as a step of the walk.
    auto neighbour = [&](const KeyBlock& at, std::uint32_t n, bool up, KeyBlock& block) {
        std::int16_t r = read_key_block(db, blocks, n, Kind::live, block);
        if (r != db_done) return r;
        if (!back_link_agrees(at, block, up) || !first_agrees(db, block)) {
            return db_key_file_damaged;
        }
        db.position = block;
        return db_done;
    };
    for (std::uint32_t steps = 0;; ++steps) {
        if (steps >= chain_limit(blocks)) return db_key_file_damaged;
        KeyBlock block;
        std::int16_t result = read_key_block(db, blocks, link, Kind::live, block);
        if (result != db_done) return result;
        if (stepped && !back_link_agrees(from, block, !start.down)) return db_key_file_damaged;
        if (!first_agrees(db, block)) return db_key_file_damaged;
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
            if (block.next_block == 0) return db_done;
            if (start.down) {
                place.has_higher = true;
                return neighbour(block, block.next_block, true, place.higher);
            }
            link = block.next_block;
        } else {
            place.higher = block;
            place.has_higher = true;
            if (block.prev_block == 0) return db_done;
            if (!start.down) {
                place.has_lower = true;
                return neighbour(block, block.prev_block, false, place.lower);
            }
            link = block.prev_block;
        }
        from = block;
        stepped = true;
    }
}

}  // namespace zor
