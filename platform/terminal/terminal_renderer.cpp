#include "platform/terminal/terminal_renderer.h"

#include <cstdio>
#include <memory>

#include "platform/os/charset.h"
#include "platform/os/sjis.h"

namespace platform {

namespace {

// The code point of one UTF-8 character that is the whole of text; -1 otherwise.
long single_code_point(std::string_view text) {
    if (text.empty()) return -1;
    const auto c = static_cast<unsigned char>(text[0]);
    std::size_t n = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || n != text.size()) return -1;
    long cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

// East Asian Wide and Fullwidth ranges that the CP932 repertoire reaches: every terminal
// that draws them at all gives them two cells.  The rest (Greek, Cyrillic, box drawing,
// many symbols) is of ambiguous width.
bool is_wide(long cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
           (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6);
}

struct Glyph {
    std::string text;  // UTF-8; empty when the character has no Unicode form
    bool known = false, wide = false;
};

Glyph& glyph_of(unsigned char lead, unsigned char trail) {
    static std::unique_ptr<Glyph[]> table(new Glyph[0x10000]);
    Glyph& g = table[static_cast<std::size_t>(lead << 8 | trail)];
    if (!g.known) {
        g.known = true;
        const char sjis[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::string utf8 = charset::sjis_to_utf8(std::string_view(sjis, 2));
        const long cp = single_code_point(utf8);
        if (cp >= 0x80) {
            g.text = utf8;
            g.wide = is_wide(cp);
        }
    }
    return g;
}

constexpr std::uint32_t rgb_of(PaletteValue v) {
    return ((v >> 16) & 0x0F) * 0x11 << 16 | ((v >> 8) & 0x0F) * 0x11 << 8 | (v & 0x0F) * 0x11;
}

constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};

int nearest_cube(int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(kCube[i] - v) < std::abs(kCube[best] - v)) best = i;
    }
    return best;
}

int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

int palette256(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    const int cr = nearest_cube(r), cg = nearest_cube(g), cb = nearest_cube(b);
    const int cube = 16 + 36 * cr + 6 * cg + cb;
    const int cube_distance = distance(r, g, b, kCube[cr], kCube[cg], kCube[cb]);
    const int grey = (r + g + b) / 3;
    int step = grey < 8 ? 0 : (grey - 8 + 5) / 10;
    if (step > 23) step = 23;
    const int level = 8 + 10 * step;
    return distance(r, g, b, level, level, level) < cube_distance ? 232 + step : cube;
}

// The 16 colours of the Linux console and most terminals' defaults.
constexpr std::uint32_t kSixteen[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                        0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                        0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

int palette16(std::uint32_t rgb, int limit) {  // nearest of the first limit colours
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < limit; ++i) {
        const std::uint32_t c = kSixteen[i];
        const int d = distance(r, g, b, static_cast<int>(c >> 16 & 0xFF),
                               static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF));
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

int brightness(std::uint32_t rgb) {
    return static_cast<int>((rgb >> 16 & 0xFF) * 3 + (rgb >> 8 & 0xFF) * 6 + (rgb & 0xFF));
}

void append_number(std::string& out, int n) {
    char buffer[12];
    int len = std::snprintf(buffer, sizeof buffer, "%d", n);
    out.append(buffer, static_cast<std::size_t>(len));
}

const char* edge_glyph(Edge edge) {
    switch (edge) {
        case Edge::left:
            return "\xE2\x96\x8F";  // U+258F LEFT ONE EIGHTH BLOCK
        case Edge::right:
            return "\xE2\x96\x95";  // U+2595 RIGHT ONE EIGHTH BLOCK
        case Edge::top:
            return "\xE2\x96\x94";  // U+2594 UPPER ONE EIGHTH BLOCK
        case Edge::bottom:
            return "\xE2\x96\x81";  // U+2581 LOWER ONE EIGHTH BLOCK
        case Edge::none:
            break;
    }
    return " ";
}

}  // namespace

void TerminalRenderer::set_features(const TerminalFeatures& features) {
    if (features.codeset != features_.codeset) in_codeset_.clear();
    features_ = features;
    if (features_.rows < 1) features_.rows = 1;
    if (features_.columns < 1) features_.columns = 1;
    valid_ = false;
}

TerminalRenderer::Style TerminalRenderer::style_of(const Cell& cell, bool graphics) const {
    Style s;
    const std::uint8_t a = cell.attribute;
    s.underline = a & kAttrUnderline;
    s.blink = a & kAttrBlink;
    const std::uint32_t text = rgb_of(attribute_colour(a));
    if (graphics) {
        const std::uint32_t under = rgb_of(cell.background);
        if (a & kAttrReverse) {
            s.fg = under;
            s.bg = text;
        } else {
            s.fg = text;
            s.bg = under;
        }
        if (cell.edge != Edge::none && features_.edges) s.fg = rgb_of(cell.edge_colour);
        if (features_.colours == TerminalFeatures::Colours::none) {
            // Light on dark in the terminal's own colours, dark on light in reverse.
            s.reverse = brightness(s.bg) > brightness(s.fg);
            s.fg = s.bg = kDefault;
        }
    } else {
        // Text alone: on the terminal's own background, white in its own foreground.
        s.fg = text == 0xFFFFFF || features_.colours == TerminalFeatures::Colours::none ? kDefault
                                                                                        : text;
        s.bg = kDefault;
        s.reverse = a & kAttrReverse;
    }
    return s;
}

void TerminalRenderer::emit_colour(bool background, std::uint32_t rgb) {
    if (rgb == kDefault) {
        out_ += background ? ";49" : ";39";
        return;
    }
    switch (features_.colours) {
        case TerminalFeatures::Colours::direct:
            out_ += background ? ";48;2;" : ";38;2;";
            append_number(out_, static_cast<int>(rgb >> 16 & 0xFF));
            out_ += ';';
            append_number(out_, static_cast<int>(rgb >> 8 & 0xFF));
            out_ += ';';
            append_number(out_, static_cast<int>(rgb & 0xFF));
            return;
        case TerminalFeatures::Colours::palette256:
            out_ += background ? ";48;5;" : ";38;5;";
            append_number(out_, palette256(rgb));
            return;
        case TerminalFeatures::Colours::none:
            return;
        case TerminalFeatures::Colours::palette16: {
            out_ += ';';
            if (background) {
                // Only the eight dark colours are backgrounds here; dim greys stay black so
                // that text on them stays readable.
                const int n = ((rgb >> 16 & 0xFF) >= 0x80 ? 1 : 0) |
                              ((rgb >> 8 & 0xFF) >= 0x80 ? 2 : 0) | ((rgb & 0xFF) >= 0x80 ? 4 : 0);
                append_number(out_, 40 + n);
            } else {
                const int n = palette16(rgb, 16);
                append_number(out_, (n < 8 ? 30 : 90 - 8) + n);
            }
            return;
        }
    }
}

void TerminalRenderer::emit_style(const Style& style) {
    if (style_known_ && style == style_) return;
    out_ += "\x1b[0";
    if (style.underline) out_ += ";4";
    if (style.blink) out_ += ";5";
    if (style.reverse) out_ += ";7";
    if (style.fg != kDefault) emit_colour(false, style.fg);
    if (style.bg != kDefault) emit_colour(true, style.bg);
    out_ += 'm';
    style_ = style;
    style_known_ = true;
}

void TerminalRenderer::move_to(int row, int column) {
    if (row == cursor_row_ && column == cursor_column_) return;
    out_ += "\x1b[";
    append_number(out_, row + 1);
    if (column > 0) {
        out_ += ';';
        append_number(out_, column + 1);
    }
    out_ += 'H';
    cursor_row_ = row;
    cursor_column_ = column;
}

void TerminalRenderer::emit_glyph(const Frame& frame, int row, int column) {
    const Cell& cell = frame.at(row, column);
    const bool visible = cell.attribute & kAttrVisible;
    move_to(row, column);
    emit_style(style_of(cell, frame.graphics));

    if (cell.wide) {
        const auto lead = static_cast<unsigned char>(cell.text[0]);
        const auto trail = static_cast<unsigned char>(cell.text[1]);
        if (column + 1 >= features_.columns) {
            out_ += ' ';  // the right half would be off the terminal: never half a glyph
            ++cursor_column_;
            return;
        }
        const Glyph& g = glyph_of(lead, trail);
        if (!visible || (features_.utf8 && g.text.empty())) {
            out_ += "  ";
            cursor_column_ += 2;
            return;
        }
        if (!features_.utf8) {
            emit_in_codeset(cell.text);  // two cells for every double-byte code
            cursor_column_ += 2;
            return;
        }
        const int width = g.wide ? features_.wide_width : features_.ambiguous_width;
        if (width == 1 || (g.wide && width != 2)) {
            out_ += g.text;
            out_ += ' ';
            cursor_column_ += 2;
        } else if (g.wide) {
            out_ += g.text;
            cursor_column_ += 2;
        } else {
            // Ambiguous, probed wide: blanks in both cells first, so that a character the
            // terminal after all draws narrow leaves nothing stale in the right one.
            out_ += "  ";
            out_ += "\x1b[";
            append_number(out_, column + 1);
            out_ += 'G';
            out_ += g.text;
            cursor_column_ = -1;  // wherever it went, the next cell is placed afresh
        }
        return;
    }

    const auto c = static_cast<unsigned char>(cell.text.empty() ? ' ' : cell.text[0]);
    ++cursor_column_;
    if (!visible || c == ' ') {
        const bool edge = frame.graphics && cell.edge != Edge::none && features_.edges;
        out_ += edge ? edge_glyph(cell.edge) : " ";
        return;
    }
    if (c < 0x80) {
        out_ += static_cast<char>(c);
    } else if (c >= 0xA1 && c <= 0xDF) {
        if (features_.utf8) {
            // Half-width katakana: U+FF61 onwards.
            const unsigned cp = 0xFF61 + (c - 0xA1);
            out_ += static_cast<char>(0xE0 | (cp >> 12));
            out_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out_ += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            emit_in_codeset(cell.text.substr(0, 1));
        }
    } else {
        out_ += '?';  // a byte with no character of its own
    }
}

// A cell's Shift-JIS bytes in the terminal's codeset.  A character that the codeset lacks
// shows as blanks in its cells: its bytes would be taken for something else, and might
// shift the rest of the line.
void TerminalRenderer::emit_in_codeset(std::string_view sjis) {
    if (features_.codeset == "CP932") {
        out_ += sjis;
        return;
    }
    auto found = in_codeset_.find(sjis);
    if (found == in_codeset_.end()) {
        std::string converted;
        if (charset::convert_prefix(sjis, "CP932", features_.codeset, converted) != sjis.size()) {
            converted.assign(sjis.size(), ' ');
        }
        found = in_codeset_.emplace(std::string(sjis), std::move(converted)).first;
    }
    out_ += found->second;
}

const std::string& TerminalRenderer::render(const Frame& frame) {
    out_.clear();
    const int rows = features_.rows < kTextRows ? features_.rows : kTextRows;
    const int columns = features_.columns < kTextColumns ? features_.columns : kTextColumns;
    const bool full = !valid_ || frame.graphics != last_graphics_;

    bool dirty[kTextColumns + 1];
    bool any = false;
    auto begin_frame = [&] {
        if (any) return;
        any = true;
        if (features_.synchronized) out_ += "\x1b[?2026h";
        out_ += "\x1b[?25l";
    };
    if (full) {
        begin_frame();
        out_ += "\x1b[0m\x1b[H\x1b[2J";
        style_known_ = false;
        cursor_row_ = cursor_column_ = 0;
    }

    for (int row = 0; row < rows; ++row) {
        bool row_dirty = false;
        for (int column = 0; column < kTextColumns; ++column) {
            dirty[column] = full || !(frame.at(row, column) == last_.at(row, column));
            row_dirty = row_dirty || dirty[column];
        }
        if (!row_dirty) continue;
        // A glyph is drawn whole: a change in either half of a wide character, old or new,
        // redraws both halves.
        for (int column = 0; column < kTextColumns; ++column) {
            if (!dirty[column]) continue;
            const bool spans_right =
                frame.at(row, column).wide || (!full && last_.at(row, column).wide);
            if (spans_right && column + 1 < kTextColumns) dirty[column + 1] = true;
        }
        for (int column = kTextColumns - 1; column > 0; --column) {
            if (!dirty[column]) continue;
            const bool left_of_new = frame.at(row, column - 1).wide;
            const bool left_of_old = !full && last_.at(row, column - 1).wide;
            if (left_of_new || left_of_old) dirty[column - 1] = true;
        }
        for (int column = 0; column < columns; ++column) {
            if (!dirty[column]) continue;
            if (frame.at(row, column).text.empty() && column > 0 &&
                frame.at(row, column - 1).wide) {
                continue;  // the right half: drawn with its left
            }
            begin_frame();
            emit_glyph(frame, row, column);
        }
    }

    const int cursor_row = frame.cursor_row < rows ? frame.cursor_row : rows - 1;
    const int cursor_column = frame.cursor_column < columns ? frame.cursor_column : columns - 1;
    if (any || cursor_row != shown_cursor_row_ || cursor_column != shown_cursor_column_) {
        if (!any && features_.synchronized) out_ += "\x1b[?2026h";
        move_to(cursor_row, cursor_column);
        out_ += "\x1b[?25h";
        if (features_.synchronized) out_ += "\x1b[?2026l";
        shown_cursor_row_ = cursor_row;
        shown_cursor_column_ = cursor_column;
    }
    last_ = frame;
    last_graphics_ = frame.graphics;
    valid_ = true;
    return out_;
}

}  // namespace platform
