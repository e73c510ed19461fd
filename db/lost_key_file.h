// The start-up check of a book's key file against its record file, for the programs that
// are about to write the book.  db_open with create makes a missing key file anew, and an
// empty or header-less key file reads as an empty book: the next store would then take
// record slot 2 and overwrite the entry that the record file still holds.  Such a key file
// is damage, to be rebuilt from the record file (zorbat -r, zorbat -@), which is why the
// rebuilds themselves never ask.
#pragma once

namespace platform {
class FileSystem;
}

namespace zor {

// True when base + ".KEY" is missing or shorter than its header block while base + ".REC"
// holds at least one whole entry slot after slot 1 (slots of record_length bytes).  False
// when the record file is missing or holds no entry slot (a new book), or the key file has
// its header.
bool key_file_lost(platform::FileSystem& fs, const char* base, int record_length);

}  // namespace zor
