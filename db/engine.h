// The keyed record database: a record file (base + ".REC", slot n of L bytes) and a key
// file (base + ".KEY", see key_file.h) per database, named by its base path on every call.
// Entries are kept in one sorted doubly linked list of key blocks; every lookup is a
// linear walk along it, started next to the database position (the key block read or
// written last), or a linear scan of the key file.
//
// Keys: a buffer of at least 24 bytes whose significant length is the number of bytes
// before its first NUL (at most 24).  A stored key equals a given key when its first n
// plain bytes are the given key's n bytes, so a blank-padded 24-byte name equals exactly
// that name and an empty key equals every entry.
//
// Side effects on the caller's buffers: db_store scrambles the first 24 key bytes and the
// whole record; db_find scrambles the key over its significant length; db_delete scrambles
// the first 24 key bytes.  Refill them before using them again.  Records read by db_first,
// db_next, db_prev and db_find are plain.
#pragma once

#include <cstdint>

namespace zor {

// Results: 0 or a positive value for success, negative for failures.
inline constexpr std::int16_t db_done = 0;      // entry read; store: the only live entry
inline constexpr std::int16_t db_no_entry = 1;  // empty, end of the list, or key absent
inline constexpr std::int16_t db_changed = 36;  // store inserted / delete removed an entry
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
// The key file is damaged: its length is not a multiple of 36, a link points outside the
// file or at a block whose self_block is not its number, a live link reaches a freed block
// (or a free link a live one), or a chain runs longer than the file has blocks (a loop).
// Nothing is written once the damage is seen; zorbat's recovery rebuilds the key file.
inline constexpr std::int16_t db_key_file_damaged = -12;
// All entries of the open-database table hold open databases.
inline constexpr std::int16_t db_table_full = -13;

inline constexpr int db_table_entries = 12;

std::int16_t db_open(const char* base, bool create);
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

}  // namespace zor
