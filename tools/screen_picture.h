// The picture of the PC-98 screen as its monitor shows it: the displayed graphics page in
// its palette's greys and colours, and over it the 80x25 text cells of a composed frame
// drawn with real glyphs (8x16 half-width, 16x16 double-byte) in their digital text
// colours.  The text plane lies over the graphics: a glyph's pixels take the text colour,
// the others let the graphics show through (reverse video the other way round); hidden
// text draws nothing.  write_png() stores a picture as an indexed-colour PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc98/compositor.h"
#include "platform/pc98/graphics.h"
#include "tools/screen_font.h"

namespace tools {

// A colour of the picture: 0xRRGGBB, 8 bits a component.
using Rgb = std::uint32_t;

struct Picture {
    int width = platform::kGraphicsWidth;
    int height = platform::kGraphicsHeight;
    std::vector<Rgb> pixels;  // row by row

    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A palette value (4 bits a component) as the monitor shows it.
Rgb rgb_of(platform::PaletteValue value);

// frame: text VRAM as composed over graphics' displayed page.  A character that the font
// lacks shows as an empty box.
Picture draw_screen(const platform::Frame& frame, const platform::Graphics& graphics,
                    const ScreenFont& font);

// False when the file cannot be written, or the picture holds more than 256 colours
// (never the PC-98 screen: 16 palette entries and 8 text colours).
bool write_png(const Picture& picture, const std::string& path);

}  // namespace tools
