// The walks answered from the in-memory index (internal to db/).  On a sound key file the
// live keys are in ascending order, so where a walk from a given starting point ends can be
// told from the order alone: the entries whose first n bytes equal the given key form one
// run in it, and a walk meets the lowest of them going up, the highest going down, or
// stops next to the place where they would stand.  Each function gives exactly the answer,
// and leaves exactly the position, of its plain counterpart (plain_walk.h), reading nothing
// but the index.
#pragma once

#include <cstdint>

#include "db/open_table.h"
#include "db/sorted_keys.h"
#include "db/walk.h"

namespace zor {

// The ordered walk of db_find and db_delete.  found, when given, receives where the entry
// found stands in the order (for the delete that takes it out); the end otherwise.
std::int16_t indexed_walk(open_table::OpenDatabase& db, const GivenKey& given,
                          SortedKeys::Place* found = nullptr);

// The key scan of db_find: the entry, among those whose first n bytes equal the given key,
// whose block comes first in the file; db_no_entry (position unchanged) when there is none.
// The caller reads its record.
std::int16_t indexed_scan(open_table::OpenDatabase& db, const GivenKey& given);

// The walk of db_store (the list is not empty and the position's key is not the given
// key): the entry to replace, or the neighbours of the new key.  Leaves the position alone:
// the store sets it.
void indexed_place(const open_table::OpenDatabase& db, const GivenKey& given, Place& place);

}  // namespace zor
