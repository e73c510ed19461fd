// A damaged book: the input is split into a key file and a record file, and the engine
// checks them, walks, finds, stores (held or not, some taken back) and deletes on them, with
// the indexed or the plain walk, on a disk that may fill up on the way.  Damage and failures
// must give a negative result, never a crash, a hang or a read outside a buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "book/address_record.h"
#include "db/engine.h"
#include "platform/testing/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t split = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % (size - 1);
    std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
    platform::MemoryFileSystem fs;
    platform::ScopedFileSystem scoped(fs);
    fs.write_file("BOOK.KEY", input.substr(0, split));
    fs.write_file("BOOK.REC", input.substr(split));

    // The table of open databases lives for the whole process: open each run's book under
    // the same name after closing the last one.
    zor::db_set_walk(data[1] & 1 ? zor::DbWalk::plain : zor::DbWalk::indexed);
    if (zor::db_open(platform::file_system(), "BOOK", false) < 0) return 0;
    constexpr int kLength = zor::address_record::kLength;
    // A full disk, some blocks on from what the files hold now: failed stores are taken back.
    if ((data[0] & 0x40) != 0) {
        fs.limit_space(static_cast<std::int64_t>(input.size()) + (data[0] & 0x3F) * 36);
    }
    zor::db_check("BOOK", kLength);
    char record[kLength];
    char key[24];
    for (int i = 0, r = zor::db_first("BOOK", record, kLength); r == 0 && i < 64; ++i) {
        r = zor::db_next("BOOK", record, kLength);
    }
    for (int i = 0; i < 8 && zor::db_prev("BOOK", record, kLength) == 0; ++i) {
    }
    for (std::size_t at = 0; at + 24 <= input.size() && at < 24 * 8; at += 24) {
        std::memcpy(key, input.data() + at, 24);
        std::memset(record, at % 48 == 0 ? 0 : ' ', sizeof record);  // key scan, then walk
        zor::db_find("BOOK", key, record, kLength);
        std::memcpy(key, input.data() + at, 24);
        std::memset(record, 'r', sizeof record);
        if (at % 72 == 0) {
            if (zor::db_store("BOOK", key, record, kLength) >= 0 && (data[1] & 2) != 0) {
                zor::db_take_back("BOOK");
            }
        } else if (at % 72 == 48) {
            if (zor::db_store_held("BOOK", key, record, kLength) == zor::db_not_held) {
                zor::db_write_held("BOOK");
            }
        } else {
            zor::db_delete("BOOK", key);
        }
    }
    zor::db_close("BOOK");
    return 0;
}
