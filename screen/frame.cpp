#include "screen/frame.h"

#include "platform/pc98/graphics.h"
#include "screen/colours.h"
#include "screen/geometry.h"
#include "screen/text_writer.h"

namespace zor {

namespace {

// Screen-mode table: argument of set_screen_mode → the library's mode code.
constexpr int kScreenModes[8] = {0, 0x03, 0x51, 0x54, 0x55, 0x61, 0x64, 0x65};

// Palette entries the frame uses.
constexpr int kBackgroundEntry = 8;
constexpr int kBorderEntry = 2;
constexpr int kEdgeEntry = 7;

struct Box {
    int x0, y0, x1, y1;
};

Box field_box(int row, int column, int width) {
    const int d = colours().box_offset;
    Box b;
    b.x0 = 8 * (column - 2);
    b.y0 = 16 * (row - 1) + d;
    b.x1 = 8 * (width + 2) + b.x0 - d;
    b.y1 = b.y0 + 16 - d;
    return b;
}

}  // namespace

int set_screen_mode(int n) {
    platform::Graphics& g = platform::graphics();
    int code = n >= 0 && n < 8 ? kScreenModes[n] : -1;
    if (code < 0 || !g.set_mode(code)) {
        g.print("screen mode set erroe");
        return -2;
    }
    return 0;
}

void draw_empty_frame() {
    platform::Graphics& g = platform::graphics();
    const ColourSet& c = colours();
    g.fill_rect(0, 0, kScreenWidth, kScreenHeight, kBackgroundEntry);
    g.remap_palette(kBackgroundEntry, c.background);
    g.draw_rect(0, 0, 639, 399, kBorderEntry);
    g.draw_rect(1, 1, 638, 398, kBorderEntry);
    g.draw_rect(2, 2, 637, 397, kBorderEntry);
    if (!c.monochrome) {
        // The light lines on the top-left and inner bottom-right give the raised look.
        g.remap_palette(kEdgeEntry, c.edge_while_drawing);
        g.set_color(kEdgeEntry);
        g.move_to(0, 399);
        g.line_to(0, 0);
        g.line_to(639, 0);
        g.move_to(2, 397);
        g.line_to(637, 397);
        g.line_to(637, 2);
    }
    g.remap_palette(kEdgeEntry, c.edge);
}

void draw_frame(bool clear_spare_page) {
    platform::Graphics& g = platform::graphics();
    const ColourSet& c = colours();
    g.set_text_window(kTextWindowTop, kTextWindowLeft, kTextWindowBottom, kTextWindowRight, false);
    if (clear_spare_page) {
        g.set_active_page(1);
        g.clear_screen();
    }
    g.set_visual_page(0);
    g.set_active_page(0);
    g.clear_screen();
    g.remap_palette(kBackgroundEntry, c.background);
    g.remap_palette(kBorderEntry, c.border);
    // The background colour also gives palette entry 0 this value, so the dark box edges
    // drawn in entry 0 are dark grey.
    g.set_background(c.background);
    draw_empty_frame();
}

void draw_field_box(int row, int column, int width) {
    platform::Graphics& g = platform::graphics();
    const ColourSet& c = colours();
    const Box b = field_box(row, column, width);
    g.set_color(c.box_light_edge);
    g.move_to(b.x0, b.y0);
    g.line_to(b.x1, b.y0);
    g.set_color(c.box_dark_edge);
    g.line_to(b.x1, b.y1);
    g.line_to(b.x0, b.y1);
    if (!c.monochrome) {
        g.fill_rect(b.x0 + 1, b.y0 + 1, 8 * (width + 2) + b.x0 - 2, b.y0 + 14, c.box_fill);
    }
    g.set_color(c.box_light_edge);
    g.line_to(b.x0, b.y0);
}

void fill_field_box(int row, int column, int width, int graphics_colour) {
    const Box b = field_box(row, column, width);
    platform::graphics().fill_rect(b.x0 + 1, b.y0 + 1, 8 * (width + 2) + b.x0 - 2, b.y0 + 14,
                                   graphics_colour);
}

void highlight_field(int row, int column, int width, bool on) {
    const ColourSet& c = colours();
    if (c.monochrome) {
        set_reverse(row, column, width, on);
    } else {
        fill_field_box(row, column, width, on ? c.highlight : c.box_fill);
    }
}

void draw_field(int row, int column, const char* text, int width, int colour) {
    put_text(row, column, text, width, colour);
    draw_field_box(row, column, width);
}

}  // namespace zor
