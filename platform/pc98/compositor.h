// The composition of what the PC-98 shows: the 80x25 text grid of text VRAM over the
// displayed graphics page.  Pure: it reads text VRAM and the frame buffer and fills a
// Frame, which the terminal and headless displays draw or keep.
//
// - A double-byte character (JIS left and right cell codes) becomes its Shift-JIS text in
//   the left cell; the right cell is its continuation.  A half without its partner, or a
//   character whose right half would fall on the next row, shows as blanks: a terminal
//   cannot draw half a glyph.
// - The background of a cell is the most common colour of the 8x16 pixels under it, so a
//   field box shows as a band of its fill colour.  A blank cell whose left or right side
//   carries a thin line of another colour (the edge of a box or of the screen frame)
//   reports that edge.
// - With graphics off (mode 0) the text stands alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc98/display.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/text_vram.h"

namespace platform {

struct Frame {
    std::array<Cell, kTextRows * kTextColumns> cells{};
    bool graphics = false;  // the graphics page shows under the text
    int cursor_row = 0, cursor_column = 0;

    Cell& at(int row, int column) { return cells[row * kTextColumns + column]; }
    const Cell& at(int row, int column) const { return cells[row * kTextColumns + column]; }
};

// The digital colour of an attribute's colour bits as a palette value (each component 0
// or 15).
PaletteValue attribute_colour(std::uint8_t attribute);

class Compositor {
  public:
    // Composes text VRAM over the displayed page.  The graphics part is computed again
    // only when the displayed pixels or the palette changed since the last call.
    void compose(const TextVram& vram, const Graphics& graphics, Frame& frame);

  private:
    struct Under {
        PaletteValue background = 0;
        Edge edge = Edge::none;
        PaletteValue edge_colour = 0;
    };
    void compute_graphics();

    std::vector<std::uint8_t> pixels_;  // the displayed page as last computed
    TextVram text_{};                   // text VRAM as last composed
    bool have_text_ = false;
    bool was_graphics_ = false;
    const Frame* last_frame_ = nullptr;  // the frame composed into last
    std::array<PaletteValue, 16> palette_{};
    bool have_graphics_ = false;
    std::uint64_t generation_ = 0;  // the graphics generation the page was compared at
    int page_number_ = 0;
    std::array<Under, kTextRows * kTextColumns> under_{};
};

}  // namespace platform
