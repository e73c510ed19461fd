// Shift-JIS text into text VRAM as the screen's text writer lays it out, for the tests and
// benchmarks of the rooms below the screen: a double-byte character as its two JIS cells
// (the left half, then the right half with 80h added to its first code), a single byte as
// itself, every cell with the attribute.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc98/text_vram.h"

namespace zortest {

// row and column count from 0, as TextVram::offset does; the text does not wrap.
void put_sjis(platform::TextVram& vram, int row, int column, std::string_view text,
              std::uint8_t attribute);

}  // namespace zortest
