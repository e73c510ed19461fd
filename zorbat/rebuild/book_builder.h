// The bulk build of a book's two files from the records of a record file, with the result
// of storing them one by one (db_store into an empty database) in the order given:
//
// - every record is stored under its first 24 bytes (its NAME) as key;
// - each key gets the block (and slot) appended when it was first stored, 2, 3, ... in the
//   order of first stores, and the record stored last under it (the others replaced it);
// - the list runs in key order from first_block, the block of the lowest key;
//   last_appended is the block of the last key that, when first stored, came after an
//   entry already there (2 when none did); the free list is empty;
// - slot 1 is the source's slot 1 (the password table) when that is whole; otherwise it is
//   the gap the first entry leaves (zero bytes), or nothing in a book without entries.
//
// The reorganisation gives the entries in key order, so its blocks are in key order too; the
// recovery gives the slots in slot order, so its blocks are the slots again, bar the ones
// passed over and the names stored twice.
//
// Two differences, both deliberate: keys compare over all 24 bytes, so two names that
// differ only after a NUL byte stay two entries (the engine compares a key up to its first
// NUL, so storing them one by one would let the later replace the first and lose it); and
// a slot of zero bytes is passed over, as no record was ever written there
// (record_source.h) and its key would read as a freed block's.
//
// Instead of a walk along the list for every entry (which costs O(N^2) for records that do
// not come in key order) the book is laid out in memory from one sort of the keys and both
// files written front to back.  Records are copied in their stored form: scrambling is its
// own inverse, so a record stored again is the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace zorbat {

class RecordSource;
class RebuildProgress;

enum class BuildResult {
    done,
    read_failed,   // the source could not be read
    write_failed,  // a new file could not be written (a full disk, say)
};

// Stores the source slots of order (each within the source) into the empty files behind
// record_handle and key_handle, counting each stored record in progress.
BuildResult build_book(RecordSource& source, const std::vector<std::uint32_t>& order,
                       int record_handle, int key_handle, RebuildProgress& progress);

}  // namespace zorbat
