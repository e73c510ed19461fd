// What the two walks share (internal to db/): the caller's key, the comparison of a stored
// key with it, where a walk starts next to the database position, and what a store's walk
// finds.  The plain walk (plain_walk.h) finds it along the file, the indexed walk
// (indexed_walk.h) in the in-memory index; both give the same answers on a sound file.
#pragma once

#include <cstdint>

#include "db/key_file.h"
#include "db/open_table.h"

namespace zor {

// The caller's key as it was before any scrambling: its bytes up to its significant length.
struct GivenKey {
    unsigned char plain[key_length] = {};
    int length = 0;
};

GivenKey take_key(const char* key);

// The 24 plain bytes of a stored key.
void plain_key(const KeyBlock& block, unsigned char* plain);

// Compares the stored key's first n plain bytes with the given key: <0, 0 or >0.
int compare(const KeyBlock& block, const GivenKey& given);

// Where a walk for the given key begins, next to the position.  down is set when it
// begins at the position's prev_block.
struct Start {
    std::uint32_t link = 0;
    bool down = false;
};

Start starting_point(const open_table::OpenDatabase& db, const GivenKey& given);

// Where a new key goes (its neighbours in the list), or the entry whose record it replaces.
struct Place {
    bool found = false;
    std::uint32_t found_block = 0;
    bool has_lower = false;
    bool has_higher = false;
    KeyBlock lower;
    KeyBlock higher;
};

}  // namespace zor
