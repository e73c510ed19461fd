// The graphics library stand-in: the PC-98 640x400 plane in 16 colours, two pages, a
// 16-entry palette of 4-bit components, and the drawing calls the screen code makes.
// It is a frame buffer in memory; a renderer shows the displayed page under text VRAM.
//
// Coordinates are pixels, (0,0) top left; rectangles are inclusive of both corners and
// clipped to the plane.  Colours are palette indices 0-15.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

constexpr int kGraphicsWidth = 640;
constexpr int kGraphicsHeight = 400;
constexpr int kGraphicsPages = 2;

// A palette value: three 4-bit components as 0x0RGB... written as the screen code writes
// them, 0xRRGGBB with each component 0-15 (040404h is grey level 4).
using PaletteValue = std::uint32_t;

class Graphics {
  public:
    Graphics();

    // Mode codes: 0 goes back to the mode in force before the program (graphics off);
    // 55h is 640x400 in 16 colours.  False when the mode is refused (see refuse_mode).
    bool set_mode(int code);
    int mode() const { return mode_; }
    bool graphics_on() const { return mode_ != 0; }

    void set_active_page(int page);  // the page drawn on
    void set_visual_page(int page);  // the page shown
    int active_page() const { return active_; }
    int visual_page() const { return visual_; }

    // Clears the active page to colour 0 and text VRAM to blanks.
    void clear_screen();

    void set_color(int color) { color_ = color & 0x0F; }
    // The background colour: palette entry 0 takes this value.
    void set_background(PaletteValue value);
    void remap_palette(int entry, PaletteValue value);

    void fill_rect(int x0, int y0, int x1, int y1, int color);
    void draw_rect(int x0, int y0, int x1, int y1, int color);
    void move_to(int x, int y);
    void line_to(int x, int y);  // in the current colour; the end becomes the current point

    // The library's text window and its text output (used for its own messages).
    void set_text_window(int top_row, int left_column, int bottom_row, int right_column, bool wrap);
    void print(std::string_view text);

    // For renderers and tests.
    std::uint8_t pixel(int page, int x, int y) const;
    // The whole page, row by row (kGraphicsWidth bytes a row, one palette index a pixel).
    const std::uint8_t* page_data(int page) const { return pages_[page & 1].data(); }
    PaletteValue palette(int entry) const { return palette_[entry & 0x0F]; }
    // A counter that changes whenever a page or the palette changes (renderers skip work).
    std::uint64_t generation() const { return generation_; }

    // Tests: make set_mode refuse a mode code.
    void refuse_mode(int code) { refused_ = code; }
    // Back to the state at program start.
    void reset();

  private:
    void plot(int x, int y, int color);

    std::array<std::array<std::uint8_t, kGraphicsWidth * kGraphicsHeight>, kGraphicsPages> pages_;
    std::array<PaletteValue, 16> palette_;
    int mode_ = 0;
    int refused_ = -1;
    int active_ = 0, visual_ = 0;
    int color_ = 7;
    int cx_ = 0, cy_ = 0;
    std::uint64_t generation_ = 0;
};

// The one graphics plane of the machine.
Graphics& graphics();

}  // namespace platform
