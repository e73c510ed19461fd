#include "db/take_back.h"

#include <algorithm>
#include <string>

#include "db/block.h"
#include "db/engine.h"
#include "platform/os/file_system.h"

namespace zor {

bool TakeBack::start(platform::FileSystem& fs, int key_handle, int record_handle, int length) {
    *this = TakeBack{};
    key_length = fs.length(key_handle);
    record_length = fs.length(record_handle);
    record_bytes = length;
    armed = key_length >= 0 && record_length >= 0;
    return armed;
}

std::int16_t take_back(platform::FileSystem& fs, int key_handle, int record_handle,
                       TakeBack& record) {
    if (!record.armed) return db_done;
    record.armed = false;
    std::int16_t result = db_done;
    const auto failed = [&result](std::int16_t why) {
        if (result == db_done) result = why;
    };
    char bytes[key_block_size];
    if (record.header_written && record.key_length >= key_block_size) {
        key_file::encode(record.header, bytes);
        if (write_block(fs, key_handle, 1, bytes, key_block_size) != key_block_size) {
            failed(db_key_write_failed);
        }
    }
    for (auto it = record.former.rbegin(); it != record.former.rend(); ++it) {
        key_file::encode(*it, bytes);
        if (write_block(fs, key_handle, it->self_block, bytes, key_block_size) != key_block_size) {
            failed(db_key_write_failed);
        }
    }
    // Whatever went beyond the key file's end (an appended block, the first header of a new
    // book) goes.
    if (fs.length(key_handle) > record.key_length &&
        fs.resize(key_handle, static_cast<std::uint64_t>(record.key_length)) != 0) {
        failed(db_key_write_failed);
    }
    // The records that replacements wrote over; the earliest kept last, so that a place
    // written over twice gets its first bytes.
    for (auto it = record.former_records.rbegin(); it != record.former_records.rend(); ++it) {
        const auto& [offset, former] = *it;
        if (fs.write_at(record_handle, static_cast<std::uint64_t>(offset), former.data(),
                        former.size()) != static_cast<std::int64_t>(former.size())) {
            failed(db_record_write_failed);
        }
    }
    bool cut = false;
    for (std::uint32_t slot : record.slots) {
        const std::int64_t start = std::int64_t{slot - 1} * record.record_bytes;
        if (start >= record.record_length) {
            cut = true;
            continue;
        }
        // The file went on beyond the slot: its bytes become the zero bytes of no record.
        const std::string zeros(static_cast<std::size_t>(record.record_bytes), '\0');
        if (write_block(fs, record_handle, slot, zeros.data(), record.record_bytes) !=
            record.record_bytes) {
            failed(db_record_write_failed);
        }
        cut = cut || start + record.record_bytes > record.record_length;
    }
    if (cut && fs.resize(record_handle, static_cast<std::uint64_t>(record.record_length)) != 0) {
        failed(db_record_write_failed);
    }
    return result;
}

bool keep_former_records(platform::FileSystem& fs, int record_handle, std::int64_t offset,
                         std::size_t size, std::int64_t length, FormerRecords& kept) {
    if (offset >= length) return true;  // nothing there before: the cut takes it back
    const auto there = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(size), length - offset));
    std::string bytes(there, '\0');
    if (fs.read_at(record_handle, static_cast<std::uint64_t>(offset), bytes.data(), there) !=
        static_cast<std::int64_t>(there)) {
        return false;
    }
    kept.emplace_back(offset, std::move(bytes));
    return true;
}

}  // namespace zor
