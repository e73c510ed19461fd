// The engine's table of open databases (internal to db/): up to 12 entries, each with the
// base path, the two file handles, the header cache and the database position, and for the
// indexed walk the index, the records read ahead and the writes held for bulk registration.
#pragma once

#include <cstdint>
#include <memory>

#include "db/engine.h"
#include "db/held_writes.h"
#include "db/key_file.h"
#include "db/key_index.h"
#include "db/record_window.h"
#include "db/take_back.h"

namespace zor::open_table {

// Room for a host path plus ".REC"; a longer base cannot be opened at all.
inline constexpr int base_path_size = 4096;

struct OpenDatabase {
    bool registered = false;
    bool open = false;
    // The file system given to db_open: every operation on the database goes through it.
    platform::FileSystem* fs = nullptr;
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

    // The damage an operation met since the open (-12 or -15), db_done when none.
    std::int16_t found_damaged = db_done;
    // The record length the operations give (0 until one did), and whether the record file
    // holds the record of every entry on the list of the key file as last read.
    int record_length = 0;
    bool records_checked = false;
    bool records_short = false;
    // What the last insertion wrote, while nothing else has been done since (db_take_back).
    TakeBack taken;

    DbWalk walk = DbWalk::indexed;
    std::unique_ptr<KeyIndex> index;  // indexed walk only
    RecordWindow window;
    HeldWrites held;
};

// The first open database whose base path begins with base (compared over the length of
// base), or nullptr.
OpenDatabase* find(const char* base);

}  // namespace zor::open_table
