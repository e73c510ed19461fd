// The graphics side of the screen: the screen mode, the framed empty screen and the
// framed field (text in text VRAM on a raised box in the graphics plane).
#pragma once

namespace zor {

// Screen-mode table index (0 leaves graphics, 4 is the 640x400 16-colour mode) → 0, or -2
// when the library refuses the mode (its message is printed and the caller goes on).
int set_screen_mode(int n);

// The empty framed screen on graphics page 0; with the spare-page flag graphics page 1 is
// cleared first.
void draw_frame(bool clear_spare_page);

// The frame alone on the active page (shared by draw_frame and the pop-up window).
void draw_empty_frame();

// put_text of width bytes, then the box that reaches one cell beyond the text on each side.
void draw_field(int row, int column, const char* text, int width, int colour);

// The box of draw_field alone.
void draw_field_box(int row, int column, int width);

// The interior of a field's box filled with a graphics colour (the row cursor bar).
void fill_field_box(int row, int column, int width, int graphics_colour);

// The row cursor bar on a field (on) or off it: the box interior in the highlight colour,
// or in the box fill colour again.  In the monochrome set the bar and the text would both
// be white, so there the field's cells turn to reverse video instead.
void highlight_field(int row, int column, int width, bool on);

}  // namespace zor
