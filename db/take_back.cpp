#include "db/take_back.h"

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

}  // namespace zor
