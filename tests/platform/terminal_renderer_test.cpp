#include "platform/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_display.h"

namespace {

using platform::Cell;
using platform::Frame;
using platform::TerminalFeatures;
using platform::TerminalRenderer;

Frame blank_frame() {
    Frame f;
    for (Cell& c : f.cells) {
        c.text = " ";
        c.attribute = 0xE1;
        c.background = 0x040404;
    }
    f.graphics = true;
    return f;
}

void set_wide(Frame& f, int row, int column, std::string_view sjis) {
    f.at(row, column).text = std::string(sjis);
    f.at(row, column).wide = true;
    f.at(row, column + 1).text.clear();
}

std::string u8(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

class RendererTest : public ::testing::Test {
  protected:
    RendererTest() {
        features.colours = TerminalFeatures::Colours::direct;
        renderer.set_features(features);
        frame = blank_frame();
        renderer.render(frame);  // the first frame is drawn whole
    }
    std::string render() { return renderer.render(frame); }
    TerminalFeatures features;
    TerminalRenderer renderer;
    Frame frame;
};

TEST_F(RendererTest, FirstFrameClearsAndDrawsEverything) {
    TerminalRenderer fresh;
    fresh.set_features(features);
    const std::string bytes = fresh.render(frame);
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(bytes.find("48;2;68;68;68"), std::string::npos) << "grey level 4 is 44h";
    EXPECT_GE(std::count(bytes.begin(), bytes.end(), ' '), 80 * 25);
    EXPECT_EQ(fresh.render(frame), "") << "nothing changed, nothing written";
}

TEST_F(RendererTest, OnlyTheChangedCellIsWritten) {
    frame.at(5, 10).text = "A";
    const std::string bytes = render();
    EXPECT_NE(bytes.find("\x1b[6;11H"), std::string::npos);
    EXPECT_NE(bytes.find('A'), std::string::npos);
    EXPECT_LT(bytes.size(), 80u) << bytes;
    EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
}

TEST_F(RendererTest, DoubleByteCharactersAreDrawnWhole) {
    set_wide(frame, 2, 4, "氏");
    std::string bytes = render();
    EXPECT_NE(bytes.find(u8(u8"氏")), std::string::npos);
    // A change of the right half's attribute redraws the character from its left cell.
    frame.at(2, 5).attribute = 0x41;
    bytes = render();
    EXPECT_NE(bytes.find("\x1b[3;5H"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(u8(u8"氏")), std::string::npos);
    // Replacing it by two narrow characters writes both cells.
    frame.at(2, 4) = frame.at(2, 6);
    frame.at(2, 4).text = "a";
    frame.at(2, 5) = frame.at(2, 4);
    frame.at(2, 5).text = "b";
    bytes = render();
    EXPECT_NE(bytes.find("ab"), std::string::npos) << bytes;
}

// A terminal in another codeset (EUC-JP) gets every cell's character in its bytes, cells as
// on a Shift-JIS terminal: two for a double-byte character, one for half-width katakana
// (SS2 8Eh xx); a character the codeset lacks shows as blanks in its cells.
TEST(TerminalInAnotherCodeset, EachCellIsConvertedAndKeepsItsWidth) {
    // A renderer for an EUC-JP terminal that has drawn a blank frame once.
    auto euc_renderer = [](TerminalRenderer& renderer, Frame& frame) {
        TerminalFeatures features;
        features.utf8 = false;
        features.codeset = "EUC-JP-MS";
        renderer.set_features(features);
        frame = blank_frame();
        renderer.render(frame);
    };
    struct Case {
        std::string sjis;
        bool wide;
        std::string shown;  // at the cell's place
    } cases[] = {
        {"住", true, "\xBD\xBB"},
        {"①", true, "\xAD\xA1"},  // an NEC extension: EUC-JP-MS holds it
        {"\xB1", false, "\x8E\xB1"},
        {"A", false, "A"},
    };
    for (const Case& c : cases) {
        TerminalRenderer renderer;
        Frame frame;
        euc_renderer(renderer, frame);
        if (c.wide) {
            set_wide(frame, 3, 10, c.sjis);
        } else {
            frame.at(3, 10).text = c.sjis;
        }
        frame.at(3, c.wide ? 12 : 11).text = "z";  // right after it
        const std::string bytes = renderer.render(frame);
        const std::string expected = c.shown + "z";
        EXPECT_NE(bytes.find("\x1b[4;11H"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find(expected), std::string::npos) << c.shown << " in " << bytes;
        EXPECT_EQ(bytes.find(c.sjis.size() == 2 ? c.sjis : "\x01"), std::string::npos)
            << "no Shift-JIS bytes";
    }
    // A character without an EUC-JP form (a Shift-JIS code with no character): blanks.
    TerminalRenderer renderer;
    Frame frame;
    euc_renderer(renderer, frame);
    set_wide(frame, 3, 10, "\x85\x40");
    frame.at(3, 12).text = "z";
    EXPECT_NE(renderer.render(frame).find("\x1b[4;11H  z"), std::string::npos);
}

TEST_F(RendererTest, AmbiguousWidthIsPaddedSoTheGridNeverShifts) {
    set_wide(frame, 0, 0, "○");
    std::string bytes = render();
    EXPECT_NE(bytes.find(u8(u8"○ ")), std::string::npos) << "narrow in this terminal: padded";

    features.ambiguous_width = 2;
    renderer.set_features(features);
    renderer.render(blank_frame());
    set_wide(frame, 0, 0, "①");
    bytes = render();
    // Wide here: a blank in the right cell, back to the left cell, the character, and the
    // next cell placed afresh.
    EXPECT_NE(bytes.find(" \x1b[1G" + u8(u8"①")), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find(u8(u8"① ")), std::string::npos);

    features.wide_width = 1;  // a terminal that draws everything one cell wide
    renderer.set_features(features);
    renderer.render(blank_frame());
    set_wide(frame, 1, 0, "氏");
    EXPECT_NE(render().find(u8(u8"氏 ")), std::string::npos);
}

// The screen of a terminal that gives each character the width widths() says: enough of
// cursor placement (CUP, CHA) and text to tell where the bytes of a frame put each glyph.
// A glyph written over either half of a wide one blanks its other half, as terminals do.
class ScreenModel {
  public:
    explicit ScreenModel(int (*widths)(long cp)) : width_of_(widths) { clear(); }
    void feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E))
                    ++end;
                sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
                continue;
            }
            const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            put(std::string(bytes.substr(i, n)));
            i += n;
        }
    }
    // The glyph whose left edge is in the cell ("" for the right half of a wide one).
    const std::string& at(int row, int column) const { return cells_[row][column]; }

  private:
    void clear() {
        for (auto& row : cells_)
            for (auto& cell : row)
                cell = " ";
    }
    void sequence(std::string_view parameters, char final) {
        if (!parameters.empty() && parameters[0] == '?') return;  // modes
        int numbers[2] = {0, 0};
        std::size_t n = 0;
        for (char c : parameters) {
            if (c == ';') {
                ++n;
            } else if (c >= '0' && c <= '9' && n < 2) {
                numbers[n] = numbers[n] * 10 + (c - '0');
            }
        }
        if (final == 'H') {
            row_ = (numbers[0] > 0 ? numbers[0] : 1) - 1;
            column_ = (numbers[1] > 0 ? numbers[1] : 1) - 1;
        } else if (final == 'G') {
            column_ = (numbers[0] > 0 ? numbers[0] : 1) - 1;
        } else if (final == 'J') {
            clear();
        }
    }
    void blank_partner(int column) {
        std::string* row = cells_[row_];
        if (row[column].empty() && column > 0) row[column - 1] = " ";
        if (!row[column].empty() && column + 1 < kColumns && row[column + 1].empty()) {
            row[column + 1] = " ";
        }
    }
    void put(const std::string& glyph) {
        long cp = static_cast<unsigned char>(glyph[0]);
        if (glyph.size() > 1) {
            cp &= 0xFF >> (glyph.size() + 1);
            for (std::size_t k = 1; k < glyph.size(); ++k)
                cp = cp << 6 | (static_cast<unsigned char>(glyph[k]) & 0x3F);
        }
        const int width = cp < 0x80 ? 1 : width_of_(cp);
        if (column_ + width > kColumns) return;
        for (int k = 0; k < width; ++k)
            blank_partner(column_ + k);
        cells_[row_][column_] = glyph;
        if (width == 2) cells_[row_][column_ + 1].clear();
        column_ += width;
    }

    static constexpr int kColumns = 80;
    int (*width_of_)(long cp);
    std::string cells_[25][kColumns];
    int row_ = 0, column_ = 0;
};

TEST_F(RendererTest, AGlyphOfAnotherWidthThanProbedLeavesNoStaleCell) {
    // Probed wide (○ took two cells), but this terminal draws ⊿ narrow: the right cell of
    // the character must still be blank, not what stood there before.
    ScreenModel screen([](long cp) { return cp == 0x22BF ? 1 : 2; });
    features.ambiguous_width = 2;
    renderer.set_features(features);
    frame.at(0, 0).text = "x";
    frame.at(0, 1).text = "y";
    frame.at(0, 2).text = "z";
    screen.feed(renderer.render(frame));
    ASSERT_EQ(screen.at(0, 1), "y");
    set_wide(frame, 0, 0, "⊿");
    screen.feed(render());
    EXPECT_EQ(screen.at(0, 0), u8(u8"⊿"));
    EXPECT_EQ(screen.at(0, 1), " ") << "the stale y";
    EXPECT_EQ(screen.at(0, 2), "z");
}

TEST_F(RendererTest, NeverHalfAWideCharacterAtTheTerminalsEdge) {
    features.columns = 41;
    renderer.set_features(features);
    renderer.render(blank_frame());
    set_wide(frame, 0, 40, "氏");
    set_wide(frame, 0, 60, "名");
    const std::string bytes = render();
    EXPECT_EQ(bytes.find(u8(u8"氏")), std::string::npos) << "it would straddle the edge";
    EXPECT_EQ(bytes.find(u8(u8"名")), std::string::npos) << "beyond the edge: cut";
}

TEST_F(RendererTest, ColoursInEachPalette) {
    frame.at(0, 0).text = "X";
    frame.at(0, 0).attribute = 0xC1;  // yellow
    frame.at(0, 0).background = 0x060606;
    EXPECT_NE(render().find("38;2;255;255;0;48;2;102;102;102"), std::string::npos);

    features.colours = TerminalFeatures::Colours::palette256;
    renderer.set_features(features);
    renderer.render(blank_frame());
    std::string bytes = render();
    EXPECT_NE(bytes.find("38;5;226;48;5;241"), std::string::npos) << bytes;

    features.colours = TerminalFeatures::Colours::palette16;
    renderer.set_features(features);
    renderer.render(blank_frame());
    bytes = render();
    EXPECT_NE(bytes.find("\x1b[0;93;40m"), std::string::npos) << bytes;

    // Reverse video: the text colour becomes the background.
    features.colours = TerminalFeatures::Colours::direct;
    renderer.set_features(features);
    renderer.render(blank_frame());
    frame.at(0, 0).attribute = 0x45;  // red, reversed
    EXPECT_NE(render().find("38;2;102;102;102;48;2;255;0;0"), std::string::npos);
}

TEST_F(RendererTest, EdgesHiddenTextAndTheCursor) {
    frame.at(3, 3).edge = platform::Edge::left;
    frame.at(3, 3).edge_colour = 0x0A0A0A;
    std::string bytes = render();
    EXPECT_NE(bytes.find("38;2;170;170;170;48;2;68;68;68m" + std::string("\xE2\x96\x8F")),
              std::string::npos);

    frame.at(4, 0).text = "S";
    frame.at(4, 0).attribute = 0xE0;  // not visible
    bytes = render();
    EXPECT_EQ(bytes.find('S'), std::string::npos);

    frame.cursor_row = 23;
    frame.cursor_column = 78;
    bytes = render();
    EXPECT_NE(bytes.find("\x1b[24;79H"), std::string::npos);
    EXPECT_EQ(render(), "");

    features.synchronized = true;
    renderer.set_features(features);
    bytes = renderer.render(frame);
    EXPECT_EQ(bytes.rfind("\x1b[?2026h", 0), 0u) << "one frame, one synchronized update";
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "\x1b[?2026l");
}

}  // namespace

namespace {

// A terminal without colour gets no colour codes at all: white on black in its own
// colours, and a cell whose background is the lighter in reverse video.
TEST(TerminalWithoutColour, OnlyReverseVideoTellsTheCells) {
    TerminalFeatures features;
    features.colours = TerminalFeatures::Colours::none;
    TerminalRenderer renderer;
    renderer.set_features(features);
    Frame frame = blank_frame();
    for (Cell& c : frame.cells)
        c.background = 0;  // the monochrome set: black under everything
    frame.at(5, 10).text = "A";
    frame.at(5, 11).text = "B";
    frame.at(5, 11).attribute = 0xE5;  // white, reversed
    const std::string bytes = renderer.render(frame);
    // Every style is the reset alone or the reset and reverse video.
    for (std::size_t at = bytes.find("\x1b[0"); at != std::string::npos;
         at = bytes.find("\x1b[0", at + 1)) {
        const std::size_t end = bytes.find('m', at);
        const std::string style = bytes.substr(at, end + 1 - at);
        EXPECT_TRUE(style == "\x1b[0m" || style == "\x1b[0;7m") << style;
    }
    EXPECT_NE(bytes.find("A\x1b[0;7mB\x1b[0m "), std::string::npos) << bytes;
}

TEST(TerminalWithoutColour, TermAndNoColorTellIt) {
    struct Case {
        const char* term;
        const char* no_color;
        bool colour;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, true}, {"tmux-256color", nullptr, true},
        {"linux", nullptr, true},          {"screen", nullptr, true},
        {nullptr, nullptr, true},          {"xterm-256color", "", true},
        {"xterm-256color", "1", false},    {"vt100", nullptr, false},
        {"vt220", nullptr, false},         {"vt100-am", nullptr, false},
        {"xterm-mono", nullptr, false},    {"linux-m", nullptr, false},
        {"dumb", nullptr, false},          {"vte", nullptr, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::terminal_has_colour(c.term, c.no_color), c.colour)
            << (c.term ? c.term : "unset") << " NO_COLOR=" << (c.no_color ? c.no_color : "unset");
    }
}

TEST(TerminalNotice, AsksFor80x25AndSaysWhatThereIs) {
    EXPECT_EQ(platform::notice_lines(24, 80, false),
              (std::vector<std::string>{"この画面には 80x25 の大きさが要ります。",
                                        "今は 80x24 です。ウィンドウを広げて下さい。",
                                        "Ctrl-C で終了します。"}));
    EXPECT_EQ(platform::notice_lines(25, 80, true)[1], "TERM=dumb の端末には画面を出せません。");
}

}  // namespace
