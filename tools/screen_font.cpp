#include "tools/screen_font.h"

#include <fstream>

namespace tools {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One "CODE:BITS" line; false when it is not one.
bool parse_line(const std::string& line, char32_t& code, Glyph& glyph) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 8) return false;
    code = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        const int d = hex_digit(line[i]);
        if (d < 0) return false;
        code = code << 4 | static_cast<char32_t>(d);
    }
    std::size_t digits = line.size() - colon - 1;
    while (digits > 0 && (line[colon + digits] == '\r' || line[colon + digits] == ' '))
        --digits;
    if (digits != 2 * kGlyphHeight && digits != 4 * kGlyphHeight) return false;
    glyph.width = digits == 2 * kGlyphHeight ? 8 : 16;
    const std::size_t per_row = digits / kGlyphHeight;
    for (int y = 0; y < kGlyphHeight; ++y) {
        std::uint16_t row = 0;
        for (std::size_t i = 0; i < per_row; ++i) {
            const int d = hex_digit(line[colon + 1 + static_cast<std::size_t>(y) * per_row + i]);
            if (d < 0) return false;
            row = static_cast<std::uint16_t>(row << 4 | d);
        }
        glyph.rows[static_cast<std::size_t>(y)] = row;
    }
    return true;
}

}  // namespace

bool ScreenFont::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    glyphs_.clear();
    std::string line;
    while (std::getline(in, line)) {
        char32_t code = 0;
        Glyph glyph;
        if (parse_line(line, code, glyph)) glyphs_[code] = glyph;
    }
    return !glyphs_.empty();
}

const Glyph* ScreenFont::glyph(char32_t code) const {
    const auto found = glyphs_.find(code);
    return found == glyphs_.end() ? nullptr : &found->second;
}

}  // namespace tools
