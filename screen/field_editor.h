// The field editor: a caller's buffer of width bytes edited in place, overwriting only
// (the field never grows or shrinks), with the Shift-JIS rules that keep a double-byte
// character whole.  Keys come from the keyboard BIOS one byte at a time; a double-byte
// character arrives as two keys, the lead byte first.
#pragma once

namespace zor {

constexpr int kFieldReturn = 0;  // left with RETURN
constexpr int kFieldEscape = 1;  // left with ESC

// Edits buffer at the 1-based row and column; the buffer holds the edited bytes whichever
// way the field is left.  With masked set every byte that is not blank shows as "*".
int edit_field(int row, int column, char* buffer, int width, int colour, bool masked);

}  // namespace zor
