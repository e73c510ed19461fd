// The glyphs of a screen picture, read from a font in GNU Unifont's .hex form: one line a
// character, "CODE:BITS", the code point in hexadecimal, the bits 16 rows of 8 pixels (32
// digits) or of 16 pixels (64 digits), the leftmost pixel the top bit.  Its two cell
// sizes are those of the PC-98 text screen: 8x16 for half-width, 16x16 for double-byte
// characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tools {

constexpr int kGlyphHeight = 16;

struct Glyph {
    int width = 8;                                   // 8 or 16 pixels
    std::array<std::uint16_t, kGlyphHeight> rows{};  // pixel x of a row is bit width-1-x

    bool ink(int x, int y) const {
        return (rows[static_cast<std::size_t>(y)] >> (width - 1 - x)) & 1;
    }
};

class ScreenFont {
  public:
    // False when the file cannot be read or holds no glyph; a malformed line is skipped.
    bool load(const std::string& path);
    // The glyph of a code point, or nullptr when the font has none.
    const Glyph* glyph(char32_t code) const;
    std::size_t size() const { return glyphs_.size(); }

  private:
    std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace tools
