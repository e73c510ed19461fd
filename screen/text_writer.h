// The text writer: Shift-JIS text straight into text VRAM, one cell at a time, with the
// attribute of a text colour.  A double-byte character is stored as its JIS X 0208 code in
// a left and a right cell.
#pragma once

#include <cstdint>

namespace zor {

// Text colour index (0-15) to PC-98 attribute: the eight colours, then the same eight in
// reverse video.
constexpr std::uint8_t kTextAttributes[16] = {0x01, 0x21, 0x81, 0xA1, 0x41, 0x61, 0xC1, 0xE1,
                                              0x05, 0x25, 0x85, 0xA5, 0x45, 0x65, 0xC5, 0xE5};

// Writes length bytes of text at the 1-based row and column; no frame.  A control
// character (a TAB, a line feed ...) is drawn as one space, so the text takes length cells
// at most.  Nothing is clipped except at the end of VRAM.
void put_text(int row, int column, const char* text, int length, int colour);

// Turns reverse video on or off for count cells from the 1-based row and column, their
// characters and colours kept.
void set_reverse(int row, int column, int count, bool on);

}  // namespace zor
