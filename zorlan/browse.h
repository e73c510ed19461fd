// Finding and stepping through entries: every read lands in the work record and is passed
// on only when the entry is visible and not excluded by the conditions.  The main screen
// shows the current entry in the upper form and the following entry in the lower one.
//
// Result codes of the find operations: 0 an entry is in the work record, positive no
// (further) entry, negative a database error.
#pragma once

#include <cstdint>

namespace zorlan {

// key: a name of 0 to 24 bytes, NUL-terminated when shorter.
std::int16_t find_entry(const char* key);
std::int16_t next_entry();
std::int16_t previous_entry();

// Mode 0 asks for a name at the prompt, mode 1 uses the given 24-byte name, mode 2 starts
// from the first entry.  0, or -1 on a database error.
constexpr int kSearchAsk = 0, kSearchName = 1, kSearchFirst = 2;
int search_entries(int mode, const char* name);

// Next (f·8, ROLL DOWN) and Back (f·7, ROLL UP).  0, or -1 on a database error.
int show_following();
int show_preceding();

}  // namespace zorlan
