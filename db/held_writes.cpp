#include "db/held_writes.h"

#include <vector>

#include "db/block.h"
#include "db/open_table.h"
#include "db/take_back.h"
#include "platform/os/file_system.h"

namespace zor {

namespace {

using open_table::OpenDatabase;

// Writes the runs of consecutive numbers in one transfer each; false on a failure.
template <typename Map, typename Bytes>
bool write_runs(platform::FileSystem& fs, int handle, const Map& items, int size,
                std::uint32_t from, std::uint32_t to, Bytes bytes_of) {
    std::vector<char> run;
    std::uint32_t first = 0, count = 0;
    auto put_out = [&]() {
        if (count == 0) return true;
        std::int64_t n = write_blocks(fs, handle, first, count, run.data(), size);
        bool ok = n == static_cast<std::int64_t>(run.size());
        run.clear();
        count = 0;
        return ok;
    };
    for (auto it = items.lower_bound(from); it != items.end() && it->first <= to; ++it) {
        if (count > 0 && it->first != first + count && !put_out()) return false;
        if (count == 0) first = it->first;
        std::size_t at = run.size();
        run.resize(at + static_cast<std::size_t>(size));
        bytes_of(it->second, run.data() + at);
        ++count;
    }
    return put_out();
}

}  // namespace

bool HeldWrites::start(platform::FileSystem& fs, int key_handle, int record_handle, int length) {
    key_length = fs.length(key_handle);
    record_length = fs.length(record_handle);
    record_bytes = length;
    return key_length >= 0 && record_length >= 0;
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
        int length =
            held.records.empty() ? 0 : static_cast<int>(held.records.begin()->second.size());
        auto record_bytes = [&](const std::string& r, char* out) { r.copy(out, r.size()); };
        auto block_bytes = [](const KeyBlock& b, char* out) { key_file::encode(b, out); };
        // How far the writes got, for what is taken back when one fails.
        enum Stage { records, new_blocks, links, header };
        Stage stage = records;
        if (!write_runs(*db.fs, db.record_handle, held.records, length, 1, 0xFFFFFFFFu,
                        record_bytes)) {
            result = db_record_write_failed;
        }
        if (result == db_done) {
            stage = new_blocks;
            if (!write_runs(*db.fs, db.key_handle, held.blocks, key_block_size,
                            held.file_blocks + 1, 0xFFFFFFFFu, block_bytes)) {
                result = db_key_write_failed;
            }
        }
        if (result == db_done) {
            stage = links;
            if (!write_runs(*db.fs, db.key_handle, held.blocks, key_block_size, 2, held.file_blocks,
                            block_bytes)) {
                result = db_key_write_failed;
            }
        }
        if (result == db_done && held.header) {
            stage = header;
            char bytes[key_block_size];
            key_file::encode(index.header(), bytes);
            if (write_block(*db.fs, db.key_handle, 1, bytes, key_block_size) != key_block_size) {
                result = db_key_write_failed;
            }
        }
        if (result != db_done) {
            // None of the held stores counts as made: none may come back in a recovery.
            TakeBack taken;
            taken.armed = true;
            taken.key_length = held.key_length;
            taken.record_length = held.record_length;
            taken.record_bytes = held.record_bytes;
            for (const auto& [slot, bytes] : held.records) {
                if (slot > held.file_blocks) taken.slots.push_back(slot);
            }
            if (stage >= links) {
                for (const auto& [number, block] : held.former)
                    taken.former.push_back(block);
            }
            taken.header_written = stage >= header;
            taken.header = held.header_before;
            take_back(*db.fs, db.key_handle, db.record_handle, taken);
        }
    }
    if (result == db_done) {
        // A bulk registration ends with a flush: the disk can take the groups meanwhile.
        db.fs->start_writeback(db.record_handle);
        db.fs->start_writeback(db.key_handle);
    }
    held.clear();
    db.window.clear();
    if (result == db_done) result = index.note_version(*db.fs, db.key_handle);
    if (result != db_done) {
        index.forget();
        db.has_position = false;
    }
    return result;
}

}  // namespace zor
