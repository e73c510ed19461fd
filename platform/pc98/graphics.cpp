#include "platform/pc98/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/pc98/text_vram.h"

namespace platform {

namespace {

// The palette the 16-colour mode starts with: the eight digital colours, then the same
// eight at the lower intensity steps, as 4-bit components.
constexpr std::array<PaletteValue, 16> kStartPalette = {
    0x000000, 0x00000A, 0x0A0000, 0x0A000A, 0x000A00, 0x000A0A, 0x0A0A00, 0x0A0A0A,
    0x070707, 0x00000F, 0x0F0000, 0x0F000F, 0x000F00, 0x000F0F, 0x0F0F00, 0x0F0F0F};

}  // namespace

Graphics::Graphics() {
    reset();
}

void Graphics::reset() {
    for (auto& page : pages_)
        page.fill(0);
    palette_ = kStartPalette;
    mode_ = 0;
    refused_ = -1;
    active_ = visual_ = 0;
    color_ = 7;
    cx_ = cy_ = 0;
    ++generation_;
}

bool Graphics::set_mode(int code) {
    if (code == refused_) return false;
    mode_ = code;
    if (code == 0) palette_ = kStartPalette;
    ++generation_;
    return true;
}

void Graphics::set_active_page(int page) {
    active_ = page & 1;
}

void Graphics::set_visual_page(int page) {
    visual_ = page & 1;
    ++generation_;
}

void Graphics::clear_screen() {
    pages_[active_].fill(0);
    text_vram().clear();
    ++generation_;
}

void Graphics::set_background(PaletteValue value) {
    remap_palette(0, value);
}

void Graphics::remap_palette(int entry, PaletteValue value) {
    palette_[entry & 0x0F] = value;
    ++generation_;
}

void Graphics::plot(int x, int y, int color) {
    if (x < 0 || y < 0 || x >= kGraphicsWidth || y >= kGraphicsHeight) return;
    pages_[active_][y * kGraphicsWidth + x] = static_cast<std::uint8_t>(color & 0x0F);
}

void Graphics::fill_rect(int x0, int y0, int x1, int y1, int color) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kGraphicsWidth - 1);
    y1 = std::min(y1, kGraphicsHeight - 1);
    for (int y = y0; y <= y1; ++y) {
        std::fill_n(&pages_[active_][y * kGraphicsWidth + x0], std::max(0, x1 - x0 + 1),
                    static_cast<std::uint8_t>(color & 0x0F));
    }
    ++generation_;
}

void Graphics::draw_rect(int x0, int y0, int x1, int y1, int color) {
    int saved = color_;
    color_ = color;
    move_to(x0, y0);
    line_to(x1, y0);
    line_to(x1, y1);
    line_to(x0, y1);
    line_to(x0, y0);
    color_ = saved;
}

void Graphics::move_to(int x, int y) {
    cx_ = x;
    cy_ = y;
}

void Graphics::line_to(int x, int y) {
    // Bresenham from the current point, both ends drawn.
    int dx = std::abs(x - cx_), sx = cx_ < x ? 1 : -1;
    int dy = -std::abs(y - cy_), sy = cy_ < y ? 1 : -1;
    int err = dx + dy;
    int px = cx_, py = cy_;
    for (;;) {
        plot(px, py, color_);
        if (px == x && py == y) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
    cx_ = x;
    cy_ = y;
    ++generation_;
}

void Graphics::set_text_window(int, int, int, int, bool) {}

void Graphics::print(std::string_view text) {
    // The library writes its messages into text VRAM from the top left of its window.
    TextVram& vram = text_vram();
    int column = 0;
    for (char c : text) {
        if (c == '\n' || column >= kTextColumns) break;
        int at = TextVram::offset(0, column++);
        vram.characters[at] = static_cast<std::uint8_t>(c);
        vram.characters[at + 1] = 0;
        vram.attributes[at] = 0xE1;
    }
}

std::uint8_t Graphics::pixel(int page, int x, int y) const {
    if (x < 0 || y < 0 || x >= kGraphicsWidth || y >= kGraphicsHeight) return 0;
    return pages_[page & 1][y * kGraphicsWidth + x];
}

Graphics& graphics() {
    static Graphics g;
    return g;
}

}  // namespace platform
