// The writes of stores held in memory for bulk registration (internal to db/; see
// db_store_held).  A held store is worked out as db_store works it out, in the index: the
// index holds every block as the stores one by one would leave it, and what is held says
// which of them, and which record slots, are to be written.  write_held puts it all out in
// an order that keeps every entry stored before recoverable wherever it is cut short:
//
//   1. the records, in slot order (new slots after the end, reused ones, replaced ones);
//   2. the new key blocks after the end of the key file, in one write: nothing links to
//      them yet, a walk passes them over, and the book is still the book it was;
//   3. the blocks already in the file that the stores change (the links of the new
//      entries' neighbours, freed blocks taken for new entries), in runs of neighbouring
//      blocks, a short gap between two of them written again as it stands;
//   4. the header.
//
// Cut short in 1 or 2, the book is sound and holds what it held (the new blocks and
// records after its end are overwritten by the next append).  Cut short in 3 or before 4
// ends, the book is damaged (a link and its counterpart disagree, the free list runs into
// a live block, the first entry has a lower neighbour) or, where the links written happen
// to pair up, sound with some of the held entries in it; every entry stored before, and
// every held one, has its record in its slot, and zorbat -r rebuilds the book from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/key_file.h"
#include "db/take_back.h"

namespace platform {
class FileSystem;
}

namespace zor {

class KeyIndex;

namespace open_table {
struct OpenDatabase;
}

struct HeldWrites {
    int stores = 0;
    std::uint32_t file_blocks = 0;  // complete blocks in the key file when holding began
    bool header = false;            // the header is to be written
    // Blocks of the file (2 to file_blocks) the stores changed, each once, and as they were
    // before (for what a failed write_held takes back); every block after file_blocks, up
    // to the index's last, is a new one.
    std::vector<std::uint32_t> rewritten;
    std::vector<KeyBlock> former;
    // The records, scrambled, in the order they were stored: (slot, their number); of two
    // for one slot the later counts.  A piece of them full goes to the file at once
    // (write_held_records), and its memory takes the next ones.
    std::vector<std::pair<std::uint32_t, std::size_t>> records;
    const char* record_at(std::size_t number) const;
    // Room for the bytes of a write put together, kept from one group to the next.
    std::string scratch;
    std::vector<std::uint32_t> new_slots;  // the slots of new entries
    // What the records written so far wrote over in the file (replaced ones), for the same.
    FormerRecords former_records;
    // As the files were when holding began, for taking back what a failed write_held had
    // written (take_back.h).
    std::int64_t key_length = 0;
    std::int64_t record_length = 0;
    int record_bytes = 0;  // L
    HeaderBlock header_before;

    // Notes the files' lengths as holding begins; false when they cannot be told.
    bool start(platform::FileSystem& fs, int key_handle, int record_handle, int length);
    // Block n is about to be changed in the index (index.block(n) still holds what the file
    // holds).
    void note_block(const KeyIndex& index, std::uint32_t n);
    void put_record(std::uint32_t slot, const char* record, int length);
    void clear();

    // Records of consecutive numbers lie side by side up to the end of their piece.
    static constexpr std::size_t kRecordsPerPiece = 1024;

  private:
    std::vector<std::unique_ptr<char[]>> pieces_;
    std::vector<bool> marked_;  // marked_[n]: block n is in rewritten
};

// Writes what the database holds and empties it: db_done, db_record_write_failed or
// db_key_write_failed (what was held is then taken back out of the files, dropped from
// memory, and the index is read again).
std::int16_t write_held(open_table::OpenDatabase& db);

// Writes the records held so far once they fill a piece (step 1 ahead of the rest, so that a
// group holds no more of them than one piece): db_done, or the failure of the write, as
// write_held fails.
std::int16_t write_held_records(open_table::OpenDatabase& db);

}  // namespace zor
