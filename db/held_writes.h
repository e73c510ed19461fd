// The writes of stores held in memory for bulk registration (internal to db/; see
// db_store_held).  A held store touches, of what is already in the files, at most the last
// entry's next_block, the header and record slots; everything else it writes lies beyond
// the end of the key file.  write_held puts it all out in an order that keeps the files
// sound at every moment: records, then the new key blocks (not linked yet: a walk passes
// them over), then the blocks already in the file (the one link that joins the new ones to
// the list), then the header.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "db/key_file.h"

namespace platform {
class FileSystem;
}

namespace zor {

namespace open_table {
struct OpenDatabase;
}

struct HeldWrites {
    int stores = 0;
    std::uint32_t file_blocks = 0;             // complete blocks in the key file when holding began
    std::map<std::uint32_t, KeyBlock> blocks;  // the latest content of each block
    bool header = false;                       // the header is to be written
    std::map<std::uint32_t, std::string> records;  // slot: the scrambled record
    // As the files were when holding began, for taking back what a failed write_held had
    // written (take_back.h): their lengths, the header, the blocks of the file it rewrites.
    std::int64_t key_length = 0;
    std::int64_t record_length = 0;
    int record_bytes = 0;
    HeaderBlock header_before;
    std::map<std::uint32_t, KeyBlock> former;

    // Notes the files' lengths as holding begins; false when they cannot be told.
    bool start(platform::FileSystem& fs, int key_handle, int record_handle, int length);
    void clear() {
        stores = 0;
        blocks.clear();
        header = false;
        records.clear();
        former.clear();
    }
};

// Writes what the database holds and empties it: db_done, db_record_write_failed or
// db_key_write_failed (what was held is then dropped, and the index is read again).
std::int16_t write_held(open_table::OpenDatabase& db);

}  // namespace zor
