// What an insertion had written, kept so that it can be taken back (internal to db/).  A
// store that fails half-way must not leave its record where a recovery, which stores every
// record slot again, would bring the entry back, nor a key block on no list that grows the
// key file at every retry; and a store that the program cannot stand by (its flush failed)
// is taken back whole.  The record slot is cut off the record file, or cleared to zero bytes
// (which every rebuild passes over) where the file went on beyond it; an appended key block
// is cut off the key file; the blocks already in the file, the header, and the records that
// replacements wrote over get their former bytes again.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/key_file.h"

namespace platform {
class FileSystem;
}

namespace zor {

// Bytes of the record file as they were before a write over them (replaced records), at
// their offsets, in the order they were kept.
using FormerRecords = std::vector<std::pair<std::int64_t, std::string>>;

struct TakeBack {
    bool armed = false;
    std::int64_t key_length = 0;       // the key file's length before the insertion
    std::int64_t record_length = 0;    // the record file's length before it
    int record_bytes = 0;              // L
    std::vector<std::uint32_t> slots;  // the record slots of new entries written into
    std::vector<KeyBlock> former;      // blocks of the file as they were, before rewriting them
    FormerRecords former_records;
    bool header_written = false;
    HeaderBlock header;  // the header as it was

    // Starts a new record of what is written, the two files' lengths taken now; false when
    // a length cannot be told.
    bool start(platform::FileSystem& fs, int key_handle, int record_handle, int length);
};

// Writes back what the record holds, the latest change first; db_done, or the failure of a
// write or a cut (db_key_write_failed, db_record_write_failed), the rest done regardless.
std::int16_t take_back(platform::FileSystem& fs, int key_handle, int record_handle,
                       TakeBack& record);

// Keeps the bytes of the record file from offset on (size of them, none at or beyond length,
// the file's length before the writes: what lies there goes with the cut) in kept before
// they are written over; false when they cannot be read, and then nothing may be written.
bool keep_former_records(platform::FileSystem& fs, int record_handle, std::int64_t offset,
                         std::size_t size, std::int64_t length, FormerRecords& kept);

}  // namespace zor
