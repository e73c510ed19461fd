#include "db/held_writes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "db/block.h"
#include "db/key_index.h"
#include "db/open_table.h"
#include "db/take_back.h"
#include "platform/os/file_system.h"

namespace zor {

namespace {

using open_table::OpenDatabase;

// Two changed blocks of the file this close together go in one write, the blocks between
// them written again as they stand: a write costs more than rewriting a few kilobytes.
constexpr std::uint32_t kBridgedBlocks = 64;
// The new key blocks go in writes of at most this many.
constexpr std::uint32_t kBlocksPerWrite = 1 << 16;

bool write_bytes(platform::FileSystem& fs, int handle, std::uint32_t first, std::uint32_t count,
                 const std::string& bytes, int size) {
    return write_blocks(fs, handle, first, count, bytes.data(), size) ==
           static_cast<std::int64_t>(bytes.size());
}

// Blocks first to last of the index, as one write.
bool write_index_blocks(platform::FileSystem& fs, int handle, const KeyIndex& index,
                        std::uint32_t first, std::uint32_t last, std::string& bytes) {
    const std::uint32_t count = last - first + 1;
    bytes.resize(static_cast<std::size_t>(count) * key_block_size);
    for (std::uint32_t n = first; n <= last; ++n)
        key_file::encode(index.block(n), bytes.data() + std::size_t{n - first} * key_block_size);
    return write_bytes(fs, handle, first, count, bytes, key_block_size);
}

// The records in slot order, runs of consecutive slots in one write each; a run stored in
// slot order (records appended in key order) goes straight from where it is held.
bool write_records(OpenDatabase& db, HeldWrites& held) {
    auto& records = held.records;
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto size = static_cast<std::size_t>(held.record_bytes);
    std::string& run = held.scratch;
    run.clear();
    std::uint32_t first = 0, count = 0;
    std::size_t from = 0;  // the record number of the run's first, while it lies side by side
    bool side_by_side = false;
    const auto put_out = [&]() {
        if (count == 0) return true;
        const char* bytes = side_by_side ? held.record_at(from) : run.data();
        // What the run writes over (replaced records) is kept for a take-back.
        if (!keep_former_records(
                *db.fs, db.record_handle, std::int64_t{first - 1} * held.record_bytes,
                std::size_t{count} * size, held.record_length, held.former_records)) {
            count = 0;
            return false;
        }
        const bool ok =
            write_blocks(*db.fs, db.record_handle, first, count, bytes, held.record_bytes) ==
            static_cast<std::int64_t>(std::size_t{count} * size);
        count = 0;
        run.clear();
        return ok;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Of several records for a slot, the last stored.
        if (i + 1 < records.size() && records[i + 1].first == records[i].first) continue;
        const auto [slot, number] = records[i];
        if (count > 0 && slot == first + count) {
            const std::size_t piece = HeldWrites::kRecordsPerPiece;
            if (side_by_side && number == from + count) {
                if (number / piece != from / piece) {
                    // Records of the next piece: a write of their own.
                    if (!put_out()) return false;
                    first = slot;
                    from = number;
                }
                ++count;
                continue;
            }
            if (side_by_side) {
                // The run goes on from another place: what it has so far is put together.
                run.assign(held.record_at(from), std::size_t{count} * size);
                side_by_side = false;
            }
            run.append(held.record_at(number), size);
            ++count;
            continue;
        }
        if (!put_out()) return false;
        first = slot;
        from = number;
        side_by_side = true;
        count = 1;
    }
    return put_out();
}

// The new blocks after the end of the file.
bool write_new_blocks(OpenDatabase& db, HeldWrites& held) {
    const KeyIndex& index = *db.index;
    std::string& bytes = held.scratch;
    for (std::uint32_t first = held.file_blocks + 1; first <= index.blocks();) {
        const std::uint32_t last = std::min(index.blocks(), first + (kBlocksPerWrite - 1));
        if (!write_index_blocks(*db.fs, db.key_handle, index, std::max(first, 2u), last, bytes)) {
            return false;
        }
        first = last + 1;
    }
    return true;
}

// The blocks of the file the stores changed, neighbours bridged.
bool write_rewritten(OpenDatabase& db, HeldWrites& held) {
    std::vector<std::uint32_t>& blocks = held.rewritten;
    std::sort(blocks.begin(), blocks.end());
    std::string& bytes = held.scratch;
    for (std::size_t i = 0; i < blocks.size();) {
        std::size_t j = i;
        while (j + 1 < blocks.size() && blocks[j + 1] - blocks[j] <= kBridgedBlocks)
            ++j;
        if (!write_index_blocks(*db.fs, db.key_handle, *db.index, blocks[i], blocks[j], bytes)) {
            return false;
        }
        i = j + 1;
    }
    return true;
}

// How far the writes of a group got, for what is taken back when one fails.
enum class Stage { records, new_blocks, links, header };

// None of the held stores counts as made: none may come back in a recovery.  Their new
// entries' record slots are cleared or cut off, the key file gets its former bytes and
// length back, as far as the writes had got.
void take_back_group(OpenDatabase& db, Stage stage) {
    HeldWrites& held = db.held;
    TakeBack taken;
    taken.armed = true;
    taken.key_length = held.key_length;
    taken.record_length = held.record_length;
    taken.record_bytes = held.record_bytes;
    taken.slots = held.new_slots;
    taken.former_records = std::move(held.former_records);
    if (stage >= Stage::links) taken.former = held.former;
    taken.header_written = stage >= Stage::header;
    taken.header = held.header_before;
    take_back(*db.fs, db.key_handle, db.record_handle, taken);
}

// What is held is gone: from memory, and the index is read again.
std::int16_t drop_held(OpenDatabase& db, std::int16_t result) {
    db.held.clear();
    db.window.clear();
    db.index->forget();
    db.has_position = false;
    return result;
}

}  // namespace

bool HeldWrites::start(platform::FileSystem& fs, int key_handle, int record_handle, int length) {
    key_length = fs.length(key_handle);
    record_length = fs.length(record_handle);
    record_bytes = length;
    return key_length >= 0 && record_length >= 0;
}

void HeldWrites::note_block(const KeyIndex& index, std::uint32_t n) {
    if (n < 2 || n > file_blocks) return;  // a new block: all of them are written
    if (marked_.size() <= n) marked_.resize(std::max<std::size_t>(n + 1, file_blocks + 1));
    if (marked_[n]) return;
    marked_[n] = true;
    rewritten.push_back(n);
    former.push_back(index.block(n));
}

void HeldWrites::put_record(std::uint32_t slot, const char* record, int length) {
    const std::size_t number = records.size();
    if (number / kRecordsPerPiece == pieces_.size()) {
        // Not cleared: every byte of it is written before it is read.
        pieces_.emplace_back(new char[kRecordsPerPiece * static_cast<std::size_t>(record_bytes)]);
    }
    records.emplace_back(slot, number);
    std::memcpy(pieces_[number / kRecordsPerPiece].get() +
                    number % kRecordsPerPiece * static_cast<std::size_t>(record_bytes),
                record, static_cast<std::size_t>(length));
}

const char* HeldWrites::record_at(std::size_t number) const {
    return pieces_[number / kRecordsPerPiece].get() +
           number % kRecordsPerPiece * static_cast<std::size_t>(record_bytes);
}

void HeldWrites::clear() {
    stores = 0;
    header = false;
    for (std::uint32_t n : rewritten)
        marked_[n] = false;
    rewritten.clear();
    former.clear();
    records.clear();
    new_slots.clear();
    former_records.clear();
}

std::int16_t write_held_records(OpenDatabase& db) {
    HeldWrites& held = db.held;
    if (held.records.size() < HeldWrites::kRecordsPerPiece) return db_done;
    bool changed = false;
    if (db.index->check_changed(*db.fs, db.key_handle, changed) != db_done || changed) {
        return drop_held(db, db_key_write_failed);  // another program wrote the book meanwhile
    }
    if (!write_records(db, held)) {
        take_back_group(db, Stage::records);
        return drop_held(db, db_record_write_failed);
    }
    held.records.clear();
    return db_done;
}

std::int16_t write_held(OpenDatabase& db) {
    HeldWrites& held = db.held;
    if (held.stores == 0) return db_done;
    std::int16_t result = db_done;
    bool changed = false;
    KeyIndex& index = *db.index;
    if (index.check_changed(*db.fs, db.key_handle, changed) != db_done || changed) {
        result = db_key_write_failed;  // another program wrote the book meanwhile
    } else {
        Stage stage = Stage::records;
        if (!write_records(db, held)) result = db_record_write_failed;
        if (result == db_done) {
            stage = Stage::new_blocks;
            if (!write_new_blocks(db, held)) result = db_key_write_failed;
        }
        if (result == db_done) {
            stage = Stage::links;
            if (!write_rewritten(db, held)) result = db_key_write_failed;
        }
        if (result == db_done && held.header) {
            stage = Stage::header;
            char bytes[key_block_size];
            key_file::encode(index.header(), bytes);
            if (write_block(*db.fs, db.key_handle, 1, bytes, key_block_size) != key_block_size) {
                result = db_key_write_failed;
            }
        }
        if (result != db_done) take_back_group(db, stage);
    }
    if (result != db_done) return drop_held(db, result);
    // A bulk registration ends with a flush: the disk can take the groups meanwhile.
    db.fs->start_writeback(db.record_handle);
    db.fs->start_writeback(db.key_handle);
    held.clear();
    db.window.clear();
    result = index.note_version(*db.fs, db.key_handle);
    if (result != db_done) return drop_held(db, result);
    return db_done;
}

}  // namespace zor
