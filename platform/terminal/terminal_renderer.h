// Draws composed frames in a terminal: the bytes that bring the terminal from the last
// frame to the next.  Pure (bytes out, no I/O), so tests and benchmarks can read them.
//
// - Only cells that changed are drawn; a double-byte character is always drawn whole,
//   and its two cells are redrawn together whenever either changes.
// - A double-byte character owns two cells whatever width the terminal gives it: a
//   character the terminal draws one cell wide is followed by a blank, and one of
//   ambiguous width (box drawing, ○, ①, Greek) is placed so that the grid cannot shift
//   either way.
// - Colours: 24-bit, or the nearest of the 256-colour or the 16-colour palette; on a
//   terminal without colour only reverse video.
// - One frame is one string; with synchronized update it is wrapped in mode 2026.
// - The cursor ends at the console cursor, where the terminal's input method then draws.
// - A terminal that is neither UTF-8 nor Shift-JIS (EUC-JP ...) gets each cell's character
//   converted to its codeset, cells as on a Shift-JIS one: a double-byte character two, a
//   single byte one, as EUC-JP terminals give them too (half-width katakana are SS2 8Eh xx).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/pc98/compositor.h"

namespace platform {

struct TerminalFeatures {
    // none: a terminal without colour (or NO_COLOR): no colour codes at all, a cell
    // lighter behind than in front in reverse video.
    enum class Colours : std::uint8_t { direct, palette256, palette16, none };
    Colours colours = Colours::direct;
    bool utf8 = true;               // else Shift-JIS bytes, converted to codeset
    std::string codeset = "CP932";  // when not utf8: the iconv name (charset::codeset_for)
    int wide_width = 2;             // cells a wide (East Asian) character takes
    int ambiguous_width = 1;        // cells a character of ambiguous width takes
    bool synchronized = false;      // mode 2026 offered
    bool edges = true;              // eighth blocks for the box edges under blank cells
    bool dumb = false;              // TERM=dumb: no cursor addressing, no screen at all
    int rows = kTextRows, columns = kTextColumns;  // the terminal's size; the rest is cut
};

class TerminalRenderer {
  public:
    void set_features(const TerminalFeatures& features);
    const TerminalFeatures& features() const { return features_; }

    // The next frame is drawn whole, after clearing the screen (a new or spoiled screen).
    void invalidate() { valid_ = false; }

    // The bytes for frame; empty when the terminal already shows it.
    const std::string& render(const Frame& frame);

  private:
    struct Style {
        std::uint32_t fg = 0, bg = 0;  // 0xRRGGBB, or kDefault
        bool underline = false, blink = false, reverse = false;
        bool operator==(const Style&) const = default;
    };
    static constexpr std::uint32_t kDefault = 0xFF000000;

    Style style_of(const Cell& cell, bool graphics) const;
    void emit_style(const Style& style);
    void move_to(int row, int column);
    void emit_glyph(const Frame& frame, int row, int column);
    void emit_colour(bool background, std::uint32_t rgb);
    std::string_view glyph_text(std::string_view sjis, bool& wide, bool& ambiguous);
    void emit_in_codeset(std::string_view sjis);

    TerminalFeatures features_;
    Frame last_{};
    bool last_graphics_ = false;
    bool valid_ = false;
    std::string out_;
    std::map<std::string, std::string, std::less<>> in_codeset_;  // a cell's bytes, converted
    Style style_;
    bool style_known_ = false;
    int cursor_row_ = -1, cursor_column_ = -1;  // where the terminal's cursor is; -1 unknown
    int shown_cursor_row_ = -1, shown_cursor_column_ = -1;
};

}  // namespace platform
