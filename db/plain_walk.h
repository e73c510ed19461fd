// The walks along the key file itself, one key block read per step (internal to db/): the
// written algorithm, with each step's back link checked.  It is the reference the indexed
// walk is tested against, and the walk that serves reads of a key file the index found
// damaged.
//
// A step from block a to block b along a's next_block needs b's prev_block to name a (and
// along prev_block the other way round); a block whose prev_block is 0 must be first_block.
// A disagreement is damage (-12): the walk does not go on through it, so an entry is never
// stored where a walk from the other side would not find it.
#pragma once

#include <cstdint>

#include "db/open_table.h"
#include "db/walk.h"

namespace zor {

enum class Kind { live, freed };

// Reads the header block into the header cache.  blocks: the number of complete 36-byte
// blocks (a trailing partial block is the trace of an interrupted append, to be written
// over by the next one); empty_file: the file holds no complete header yet.
std::int16_t read_header(open_table::OpenDatabase& db, std::uint32_t& blocks, bool& empty_file);

// Reads key block n, which a link of the given kind leads to.  Damage when n is not a key
// block of the file, when the block does not carry its own number, or when it is of the
// other kind.
std::int16_t read_key_block(open_table::OpenDatabase& db, std::uint32_t blocks, std::uint32_t n,
                            Kind kind, KeyBlock& block,
                            std::int16_t read_error = db_key_read_failed);

// The record of the position, unscrambled; a slot missing or cut short is a read failure.
std::int16_t read_record(open_table::OpenDatabase& db, char* record, int length);

// db_first, db_next (+1) and db_prev (-1), whole.
std::int16_t plain_first(open_table::OpenDatabase& db, char* record, int length);
std::int16_t plain_step(open_table::OpenDatabase& db, char* record, int length, int direction);

// The ordered walk of db_find and db_delete: db_done with the entry as position, or
// db_no_entry with the last block examined as position.
std::int16_t plain_walk(open_table::OpenDatabase& db, std::uint32_t blocks, const GivenKey& given);

// The key scan of db_find: the first live entry in file order whose scrambled key begins
// with the scrambled given key becomes the position and its record is read.
std::int16_t plain_scan(open_table::OpenDatabase& db, std::uint32_t blocks,
                        const char* scrambled_key, int key_size, char* record, int length);

// The walk of db_store: the entry to replace, or the neighbours of the new key.
std::int16_t plain_place(open_table::OpenDatabase& db, std::uint32_t blocks, const GivenKey& given,
                         Place& place);

}  // namespace zor
