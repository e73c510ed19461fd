#include "platform/pc98/compositor.h"

#include <cstring>

#include "platform/pc98/jis_code.h"

namespace platform {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// A strip counts as a line when this share of its pixels has one other colour.
constexpr int kLineShareNumerator = 3, kLineShareDenominator = 4;

bool is_blank(const std::string& text) {
    return text.empty() || text == " ";
}

}  // namespace

PaletteValue attribute_colour(std::uint8_t attribute) {
    PaletteValue value = 0;
    if (attribute & kAttrRed) value |= 0x0F0000;
    if (attribute & kAttrGreen) value |= 0x000F00;
    if (attribute & kAttrBlue) value |= 0x00000F;
    return value;
}

void Compositor::compute_graphics() {
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            Under& under = under_[row * kTextColumns + column];
            under = Under{};
            const int x0 = column * kCellWidth;
            const int y0 = row * kCellHeight;
            if (y0 + kCellHeight > kGraphicsHeight) continue;  // row 25 of 400 lines fits
            std::uint8_t colour[kCellHeight][kCellWidth];
            int count[16] = {};
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    std::uint8_t c = pixels_[static_cast<std::size_t>(y0 + y) * kGraphicsWidth +
                                             static_cast<std::size_t>(x0 + x)];
                    colour[y][x] = c;
                    ++count[c];
                }
            }
            // Counted by palette value: two entries of one value are one colour.
            PaletteValue values[16];
            for (int i = 0; i < 16; ++i)
                values[i] = palette_[i];
            int best = 0, best_count = -1;
            for (int i = 0; i < 16; ++i) {
                int n = 0;
                for (int j = 0; j < 16; ++j) {
                    if (values[j] == values[i]) n += count[j];
                }
                if (n > best_count) {
                    best = i;
                    best_count = n;
                }
            }
            under.background = values[best];

            // A line along one side: a pixel row or column (of the outer two) mostly of one
            // colour that is not the background.
            auto line = [&](bool vertical, int first, int second, PaletteValue& found) {
                const int length = vertical ? kCellHeight : kCellWidth;
                for (int at : {first, second}) {
                    int tally[16] = {};
                    for (int i = 0; i < length; ++i) {
                        ++tally[vertical ? colour[i][at] : colour[at][i]];
                    }
                    for (int c = 0; c < 16; ++c) {
                        if (values[c] == under.background) continue;
                        if (tally[c] * kLineShareDenominator >= length * kLineShareNumerator) {
                            found = values[c];
                            return true;
                        }
                    }
                }
                return false;
            };
            PaletteValue found = 0;
            if (line(true, 0, 1, found)) {
                under.edge = Edge::left;
            } else if (line(true, kCellWidth - 1, kCellWidth - 2, found)) {
                under.edge = Edge::right;
            }
            // Horizontal edges are left out: the top edge of a box runs through every blank
            // cell of an empty field, and a line of eighth blocks there only clutters it.
            under.edge_colour = under.edge == Edge::none ? 0 : found;
        }
    }
}

void Compositor::compose(const TextVram& vram, const Graphics& graphics, Frame& frame) {
    frame.graphics = graphics.graphics_on();
    bool graphics_changed = frame.graphics != was_graphics_;
    was_graphics_ = frame.graphics;
    if (frame.graphics) {
        const std::uint8_t* page = graphics.page_data(graphics.visual_page());
        const std::size_t size = static_cast<std::size_t>(kGraphicsWidth) * kGraphicsHeight;
        std::array<PaletteValue, 16> palette;
        for (int i = 0; i < 16; ++i)
            palette[i] = graphics.palette(i);
        // The generation moves with every drawing call: when it stands still nothing was
        // drawn, and the idle main menu need not compare the whole page.
        const bool same = have_graphics_ && graphics.generation() == generation_ &&
                          graphics.visual_page() == page_number_;
        const bool same_pixels = same || (have_graphics_ && palette == palette_ &&
                                          std::memcmp(pixels_.data(), page, size) == 0);
        generation_ = graphics.generation();
        page_number_ = graphics.visual_page();
        if (!same_pixels) {
            pixels_.assign(page, page + size);
            palette_ = palette;
            compute_graphics();
            have_graphics_ = true;
            graphics_changed = true;
        }
    }
    // The main menu redraws its key bar on every pass: when that changed nothing, the
    // frame as composed last time still holds.
    const bool same_text =
        have_text_ && vram.characters == text_.characters && vram.attributes == text_.attributes;
    if (same_text && !graphics_changed && &frame == last_frame_) return;
    text_.characters = vram.characters;
    text_.attributes = vram.attributes;
    have_text_ = true;
    last_frame_ = &frame;

    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const int at = TextVram::offset(row, column);
            Cell& cell = frame.at(row, column);
            const std::uint8_t first = vram.characters[at];
            const std::uint8_t second = vram.characters[at + 1];
            cell.attribute = vram.attributes[at];
            cell.wide = false;
            if (second == 0) {
                cell.text.assign(1, first < 0x20 || first == 0x7F ? ' ' : static_cast<char>(first));
            } else if (first < 0x80) {
                // The left half; its right half is the next cell on the same row.
                unsigned char lead = 0, trail = 0;
                const int next = at + 2;
                const bool paired =
                    column + 1 < kTextColumns &&
                    vram.characters[next] == static_cast<std::uint8_t>(first + 0x80) &&
                    vram.characters[next + 1] == second;
                if (paired &&
                    jis::to_sjis(static_cast<unsigned char>(first + 0x20), second, lead, trail)) {
                    cell.text.assign({static_cast<char>(lead), static_cast<char>(trail)});
                    cell.wide = true;
                    Cell& right = frame.at(row, column + 1);
                    right.text.clear();
                    right.attribute = cell.attribute;
                    right.wide = false;
                    ++column;
                } else {
                    cell.text.assign(1, ' ');
                }
            } else {
                cell.text.assign(1, ' ');  // a right half without its left
            }
        }
    }

    for (int i = 0; i < kTextRows * kTextColumns; ++i) {
        Cell& cell = frame.cells[static_cast<std::size_t>(i)];
        if (frame.graphics) {
            const Under& under = under_[static_cast<std::size_t>(i)];
            cell.background = under.background;
            const bool blank = is_blank(cell.text) || !(cell.attribute & kAttrVisible);
            const bool shows_edge = blank && !cell.text.empty() && !(cell.attribute & kAttrReverse);
            cell.edge = shows_edge ? under.edge : Edge::none;
            cell.edge_colour = shows_edge ? under.edge_colour : 0;
        } else {
            cell.background = 0;
            cell.edge = Edge::none;
            cell.edge_colour = 0;
        }
    }
}

}  // namespace platform
