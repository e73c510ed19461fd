// The state of one run of the address book, in one object: the run settings, the working
// buffers, the name the list screen hands back and the page the list screen shows.
//
// Every operation reaches it the same way, once at its top,
//
//     RunState& run = run_state();
//
// and keeps nothing of its own between calls: what must outlive a call is a member here.
// reset_run() puts back everything a run leaves behind, the screen and the machine
// included, as it was before the first start (tests run it before and after each run).
#pragma once

#include <string>

#include "book/address_record.h"
#include "zorlan/run_settings.h"
#include "zorlan/working_buffers.h"

namespace zorlan {

// The list screen's page: 15 rows of a name and 8 blanks, and its first and last names.
constexpr int kListRows = 15;
constexpr int kListNameBytes = zor::address_record::NAME.width;
constexpr int kListRowBytes = kListNameBytes + 8;
struct ListPage {
    char rows[kListRows][kListRowBytes];
    char first_name[kListNameBytes];
    char last_name[kListNameBytes];
};

// The name the list screen hands back to the main menu, in its first 24 bytes.
constexpr int kNameBufferBytes = 64;

// What the run ends with when it cannot go on (zorlan/run_failure.h): the lines, ready to
// print.
struct RunFailure {
    std::string line;         // the first failure noted
    std::string damage_line;  // damage the engine met in an operation whose caller went on
};

struct RunState {
    RunSettings settings;
    WorkingBuffers buffers;
    char name_buffer[kNameBufferBytes] = {};
    ListPage list_page = {};
    int book_lock = -1;  // held from start-up to shutdown (db/book_lock.h)
    RunFailure failure;
};

RunState& run_state();

// Frees the working buffers and makes the run state, the screen's colour set and key
// labels, and the PC-98 (text VRAM, graphics, input method) as at program start.  Open
// databases are closed.
void reset_run();

// The group code of the run: byte 0 of the first active password slot.
inline char user_group() {
    return run_state().settings.active_passwords[0];
}

}  // namespace zorlan
