// What the user sees: text VRAM composited over the displayed graphics page, 80x25 cells.
// The terminal display draws it in a terminal (raw mode, alternate screen, only changed
// cells); the headless display keeps the composed grid for tests.  The cell under the
// console cursor is where the terminal's cursor rests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/scoped_install.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/text_vram.h"

namespace platform {

// A thin line of the graphics along one side of a blank cell (a box edge), which a
// renderer may show as an eighth-block glyph.
enum class Edge : std::uint8_t { none, left, right, top, bottom };

// One composed cell.
struct Cell {
    std::string text;             // the character in Shift-JIS; "" for the right half of a
                                  // double-byte character
    std::uint8_t attribute = 0;   // text VRAM attribute
    PaletteValue background = 0;  // the graphics under the cell (its most common colour)
    bool wide = false;            // the left half of a double-byte character
    Edge edge = Edge::none;       // only on blank cells over graphics
    PaletteValue edge_colour = 0;

    bool operator==(const Cell&) const = default;
};

class Display {
  public:
    virtual ~Display() = default;
    // Shows the present state of text VRAM and graphics.
    virtual void present() = 0;
    // Console cursor, 0-based.
    virtual void set_cursor(int row, int column) = 0;
};

Display& display();
Display* install_display(Display* d);  // nullptr: no display (nothing is shown)

using ScopedDisplay = ScopedInstall<Display, install_display>;

}  // namespace platform
