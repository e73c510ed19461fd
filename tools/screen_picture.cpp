#include "tools/screen_picture.h"

#include <png.h>

#include <cstddef>
#include <map>

#include "platform/os/charset.h"
#include "platform/pc98/text_vram.h"

namespace tools {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kPngColours = 256;

// The first character of a UTF-8 text, or 0 when it does not start with one.
char32_t first_code_point(const std::string& utf8) {
    if (utf8.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (utf8.size() < static_cast<std::size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(static_cast<std::size_t>(i)) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(static_cast<std::size_t>(i)) & 0x3F);
    }
    return code;
}

// Whether the pixel (x, y) of a character cell width pixels wide is ink.  A glyph of the
// other width is stretched or squeezed to the cell: a double-byte character always owns
// 16 pixels (Unifont draws box-drawing lines 8 wide, and a stretched line still meets its
// neighbour).  Without a glyph, an empty box.
bool ink(const Glyph* glyph, int width, int x, int y) {
    if (glyph == nullptr) {
        return y == 1 || y == kCellHeight - 2
                   ? x >= 1 && x <= width - 2
                   : y > 1 && y < kCellHeight - 2 && (x == 1 || x == width - 2);
    }
    return glyph->ink(x * glyph->width / width, y);
}

}  // namespace

Rgb rgb_of(platform::PaletteValue value) {
    const Rgb red = (value >> 16) & 0x0F, green = (value >> 8) & 0x0F, blue = value & 0x0F;
    return (red * 0x11) << 16 | (green * 0x11) << 8 | blue * 0x11;
}

Picture draw_screen(const platform::Frame& frame, const platform::Graphics& graphics,
                    const ScreenFont& font) {
    Picture picture;
    picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
    if (frame.graphics) {
        const int page = graphics.visual_page();
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                picture.pixels[static_cast<std::size_t>(y * picture.width + x)] =
                    rgb_of(graphics.palette(graphics.pixel(page, x, y)));
            }
        }
    }
    for (int row = 0; row < platform::kTextRows; ++row) {
        for (int column = 0; column < platform::kTextColumns; ++column) {
            const platform::Cell& cell = frame.at(row, column);
            // A right half is drawn with its left; hidden text is not drawn at all.
            if (cell.text.empty() || !(cell.attribute & platform::kAttrVisible)) continue;
            const Glyph* glyph =
                font.glyph(first_code_point(platform::charset::sjis_to_utf8(cell.text)));
            const int width = cell.wide ? 2 * kCellWidth : kCellWidth;
            const bool reverse = cell.attribute & platform::kAttrReverse;
            const bool underline = cell.attribute & platform::kAttrUnderline;
            const Rgb colour = rgb_of(platform::attribute_colour(cell.attribute));
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < width; ++x) {
                    const bool on = ink(glyph, width, x, y) || (underline && y == kCellHeight - 1);
                    if (on == reverse) continue;
                    const int px = column * kCellWidth + x, py = row * kCellHeight + y;
                    if (px >= picture.width || py >= picture.height) continue;
                    picture.pixels[static_cast<std::size_t>(py * picture.width + px)] = colour;
                }
            }
        }
    }
    return picture;
}

bool write_png(const Picture& picture, const std::string& path) {
    std::map<Rgb, png_byte> index;
    std::vector<png_byte> colour_map;
    std::vector<png_byte> indices;
    indices.reserve(picture.pixels.size());
    for (Rgb pixel : picture.pixels) {
        auto [at, added] = index.try_emplace(pixel, static_cast<png_byte>(index.size()));
        if (added) {
            if (index.size() > kPngColours) return false;
            colour_map.insert(colour_map.end(),
                              {static_cast<png_byte>(pixel >> 16),
                               static_cast<png_byte>(pixel >> 8), static_cast<png_byte>(pixel)});
        }
        indices.push_back(at->second);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(index.size());
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colour_map.data()) != 0;
    png_image_free(&image);
    return written;
}

}  // namespace tools
