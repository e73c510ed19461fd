// Line input: the DOS buffered keyboard input, which echoes and edits the line at the
// console cursor (the resident input method converts kana to kanji in it).
#pragma once

namespace zor {

// The typed text (without its RETURN) into destination as a NUL-terminated string; at most
// maximum - 1 bytes, because maximum counts the RETURN.  Masked: asterisks as echo.
int read_line(char* destination, int maximum, bool masked);

}  // namespace zor
