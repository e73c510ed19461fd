// The engine's table of open databases (internal to db/): up to 12 entries, each with the
// base path, the two file handles, the header cache and the database position.
#pragma once

#include <cstdint>

#include "db/engine.h"
#include "db/key_file.h"

namespace zor::open_table {

// Room for a host path plus ".REC"; a longer base cannot be opened at all.
inline constexpr int base_path_size = 4096;

struct OpenDatabase {
    bool registered = false;
    bool open = false;
    char base[base_path_size] = {};
    int base_length = 0;
    int record_handle = -1;
    int key_handle = -1;
    HeaderBlock header;
    bool has_position = false;
    KeyBlock position;
    // Steps db_next (+1) or db_prev (-1) took in a row from where that run began: a list
    // has fewer live blocks than the file has blocks, so a longer run is a loop.
    int run_direction = 0;
    std::uint32_t run_steps = 0;
};

// The first open database whose base path begins with base (compared over the length of
// base), or nullptr.
OpenDatabase* find(const char* base);

}  // namespace zor::open_table
