// The start-up check of a book's key file against its record file, for the programs that
// are about to write the book and for the check.  db_open with create makes a missing key
// file anew, and a key file without a key block (empty, cut inside or after its header)
// reads as an empty book: the next store would then take record slot 2 and overwrite the
// entry that the record file still holds, and a reorganisation would keep nothing.  Such a
// key file is damage, to be rebuilt from the record file alone (zorbat -@), which is why the
// recoveries themselves never ask.
#pragma once

#include <cstdint>

namespace platform {
class FileSystem;
}

namespace zor {

// True when base + ".KEY" cannot account for the entries that base + ".REC" holds (whole
// slots of record_length bytes after slot 1): the key file is missing or shorter than its
// header while the record file holds an entry slot; or it reads as an empty book (no live
// entry and no freed block, as the engine reads its header) while the record file holds
// more entry slots than the key file has key blocks, one more than an interrupted first
// store could leave.  False for a new book (no record file, or no entry slot in it).
// records, when given, receives the number of entry slots.
bool key_file_lost(platform::FileSystem& fs, const char* base, int record_length,
                   std::int64_t* records = nullptr);

}  // namespace zor
