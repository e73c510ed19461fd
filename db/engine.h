// The keyed record database: a record file (base + ".REC", slot n of L bytes) and a key
// file (base + ".KEY", see key_file.h) per database, named by its base path on every call.
// Entries are kept in one sorted doubly linked list of key blocks.  The engine answers its
// walks along that list (started next to the database position, the key block read or
// written last) and its key scans from an in-memory index of the key file, and writes the
// files exactly as the walks would: the same blocks, in the same order, with the same
// position afterwards.  The plain walk along the file stays available (DbWalk::plain): it
// is the reference the index is tested against, and it serves reads of a damaged file.
//
// A key file that was cut short by an interrupted append is not damage: a trailing partial
// block is overwritten by the next append, a header that names the block after the last as
// its only entry (or an only entry whose record was never written) reads as an empty list,
// and a key block written but not linked yet is passed over.  Anything else that does not
// add up is damage: reads go on where they can and give -12 where they meet it, and no
// store or delete is made until the book is recovered (zorbat -r).
//
// Keys: a buffer of at least 24 bytes whose significant length is the number of bytes
// before its first NUL (at most 24).  A stored key equals a given key when its first n
// plain bytes are the given key's n bytes, so a blank-padded 24-byte name equals exactly
// that name and an empty key equals every entry.
//
// A key whose first 24 bytes are stored (scrambled) as 24 zero bytes, the mark of a freed
// key block, cannot be stored: db_store and db_store_held give -4 (db_key_write_failed)
// and change nothing, neither the files nor what is held nor the caller's buffers.  With
// the built-in constant that is the name "UTWVQPSR]\_^YX[ZEDGFA@CB".
//
// Side effects on the caller's buffers: db_store scrambles the first 24 key bytes and the
// whole record; db_find scrambles the key over its significant length; db_delete scrambles
// the first 24 key bytes.  Refill them before using them again.  Records read by db_first,
// db_next, db_prev and db_find are plain.
#pragma once

#include <cstdint>

namespace platform {
class FileSystem;
}

namespace zor {

// Results: 0 or a positive value for success, negative for failures.  db_not_held: see
// db_store_held.
inline constexpr std::int16_t db_done = 0;      // entry read; store: the only live entry
inline constexpr std::int16_t db_no_entry = 1;  // empty, end of the list, or key absent
inline constexpr std::int16_t db_changed = 36;  // store inserted / delete removed an entry
inline constexpr std::int16_t db_not_held = 2;  // db_store_held: store with db_store instead
// A store that replaced an existing entry's record returns the record length L.
inline constexpr std::int16_t db_key_open_failed = -1;
inline constexpr std::int16_t db_key_missing = -2;
inline constexpr std::int16_t db_key_read_failed = -3;
inline constexpr std::int16_t db_key_write_failed = -4;
inline constexpr std::int16_t db_record_open_failed = -6;
inline constexpr std::int16_t db_record_missing = -7;
inline constexpr std::int16_t db_record_read_failed = -8;
inline constexpr std::int16_t db_record_write_failed = -9;
inline constexpr std::int16_t db_not_open = -11;
// The key file is damaged: a link points outside the file or at a block whose self_block
// is not its number, a live link reaches a freed block (or a free link a live one), two
// neighbours' links disagree (a block's next_block names one whose prev_block does not
// name it back, or the first entry has a lower neighbour), the chain is not in ascending
// key order, or a chain comes back to a block already visited (a loop).  Nothing is written
// once the damage is seen; zorbat's recovery rebuilds the key file.
inline constexpr std::int16_t db_key_file_damaged = -12;
// All entries of the open-database table hold open databases.
inline constexpr std::int16_t db_table_full = -13;
// The record file ends before the record of an entry on the list (it was cut short): such
// an entry reads as no record, and nothing is stored or deleted until the book is recovered
// from the records there are (zorbat -r).
inline constexpr std::int16_t db_record_file_short = -15;

inline constexpr int db_table_entries = 12;

// How an open database finds its entries.  indexed: from the in-memory index, checked
// against the file's length and time stamp at db_first, db_find, db_store and db_delete
// (where the plain walk rereads the header) and built again when another program changed
// it.  plain: along the file, one key block per step.
enum class DbWalk { indexed, plain };
// Sets the walk of the databases opened from now on; returns the previous setting.
DbWalk db_set_walk(DbWalk walk);

// The damage an operation on the open database has met since it was opened
// (db_key_file_damaged or db_record_file_short; db_done when none): a program names the
// damaged book and the way to mend it when it ends.
std::int16_t db_found_damaged(const char* base);

// Reads the book as the next store would (the key file, and the record file's length for
// records of length L) and says whether it takes stores: db_done, db_key_file_damaged,
// db_record_file_short, or the failure of a read.  For a program that is about to show the
// book and write it.
std::int16_t db_check(const char* base, int length);

// A store that fails takes back what it had written (the record slot cut off the record
// file or cleared to zero bytes, an appended key block cut off, the other blocks and the
// header as they were), so that no recovery brings the entry back and no retry grows the
// key file.  db_take_back does the same for the insertion that the last db_store made, when
// nothing was done on the database since and the program cannot stand by it (its flush
// failed): db_done, db_no_entry when there is no such insertion, or the failure of a write.
std::int16_t db_take_back(const char* base);

// fs: the file system of the database's two files; the database keeps using it until it is
// closed.
std::int16_t db_open(platform::FileSystem& fs, const char* base, bool create);
std::int16_t db_close(const char* base);
// Closes every open database (for shutdown paths such as the break handler).
void db_close_all();

std::int16_t db_first(const char* base, char* record, int length);
std::int16_t db_next(const char* base, char* record, int length);
std::int16_t db_prev(const char* base, char* record, int length);
// A key scan when the first 128 bytes of record are all zero, an ordered walk otherwise.
std::int16_t db_find(const char* base, char* key, char* record, int length);
std::int16_t db_store(const char* base, char* key, char* record, int length);
std::int16_t db_delete(const char* base, char* key);

// Bulk registration.  db_store_held stores as db_store does, but keeps the writes in memory:
// the index takes every block as db_store would write it, and the files get them all from
// db_write_held, in an order that keeps every entry stored before recoverable wherever a
// kill cuts it short (held_writes.h): the records, then the new key blocks after the end of
// the key file, then the blocks of the file the stores changed, then the header.  Cut short
// before the blocks of the file, the book is the book it was; after the first of them and
// before the header, it may be damaged, and zorbat -r rebuilds it from the records, the
// held ones among them.  The files end as the same stores one by one leave them.
// db_not_held (the caller's buffers untouched) for a plain walk and once 65536 stores are
// held: write what is held, then store again.  The records go out ahead, a piece of them at
// a time, so a group holds little memory; a held store that fails (such a write, damage)
// drops the whole group, taken back out of the files, and db_held_count is then 0.  db_write_held
// gives 0, or the failure of a write (-9, -4); what was held is then taken back out of the files
// and gone from memory. Every other operation writes what is held first.  Nothing held counts as
// stored before db_write_held has returned 0.
std::int16_t db_store_held(const char* base, char* key, char* record, int length);
std::int16_t db_write_held(const char* base);
// The number of stores held for the database (0 when none, or when it is not open).
int db_held_count(const char* base);

}  // namespace zor
