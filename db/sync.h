// Flushing an open database to the disk, so that what the last store or delete wrote
// survives a power cut: both its files, and the directory that holds them (a book created
// by this run is made of new directory entries too).  zorlan flushes after every store and
// delete it makes, before it says so; a bulk job flushes once at its end.
#pragma once

#include <cstdint>

namespace zor {

// db_sync: a file of the database could not be flushed (its last writes may be lost).
inline constexpr std::int16_t db_sync_failed = -14;

// The record file, the key file, then their directory, after writing what is held (see
// db_store_held).  0, db_sync_failed, a failure of the held writes, or db_not_open.
std::int16_t db_sync(const char* base);

}  // namespace zor
