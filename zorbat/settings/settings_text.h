// Reading the settings text zorlan.cfg: tab-separated lines of key, a description and the
// value ("!" starts a comment).  The value is what stands after the second TAB, up to a
// third one or else to the end of the line, line end included; "NULL" means empty.
// Keys are case-sensitive and a line selects a key by beginning with it, except that adr1
// and ets1 lines are not adr and ets lines.
#pragma once

#include "zorbat/base/run_state.h"

namespace zorbat {

// Setting lines are read with these buffers: the conversion takes up to 1023 characters a
// line, zorbat's start-up read up to 127.
inline constexpr int kSettingsLineSize = 1024;
inline constexpr int kStartupLineSize = 128;

// Clears the 64-byte value buffer and fills it from the line (at most 63 bytes, never the
// first half of a double-byte character).
void extract_value(const char* line, char* value);

// True when the line sets key.
bool line_selects(const char* line, const char* key);

// zorbat's start-up read: editor, dbms and temp from ZORLAN.cfg in the program directory,
// then from the current directory (whose values win).
void read_startup_settings();

}  // namespace zorbat
