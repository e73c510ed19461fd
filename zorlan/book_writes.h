// The address book as zorlan's operations change it: the name lookup that registration and
// a rename make before they store, the store and delete of one entry, and the flush that
// puts them on the disk before the operation says it is done.  Results are the engine's.
#pragma once

#include <cstdint>

namespace zorlan {

// Whether the record's NAME is 24 blanks: no entry (nothing to act on, nothing to store).
bool name_is_blank(const char* record);

// 0 when an entry of exactly this 24-byte name is in the book, whether this run may see it
// or not (a key scan over the whole book); positive when there is none; negative on a
// database error.
std::int16_t find_registered_name(const char* name);

// Stores the 384-byte record under its NAME (an entry of that name is replaced).  The
// record is left as it was (the engine scrambles a copy).  db_store's result.
std::int16_t store_record(const char* record);

// Deletes the entry of the 24-byte name.  db_delete's result.
std::int16_t delete_record(const char* name);

// The address book's files and directory on the disk: 0, or db_sync_failed.
std::int16_t flush_book();

// Takes back the insertion that store_record has just made (db_take_back) and flushes the
// book again: a registration that is reported as failed must not be in the book, nor come
// back in a recovery.
void take_back_store();

}  // namespace zorlan
