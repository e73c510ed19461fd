#include "screen/text_writer.h"

#include "screen/cursor.h"
#include "tests/screen/screen_fixture.h"

namespace {

using zortest::ScreenTest;

class TextWriter : public ScreenTest {};

TEST_F(TextWriter, SingleByteCellsCarryTheAttributeOfTheColour) {
    zor::put_text(3, 5, "Ab", 2, 4);
    EXPECT_EQ(first(3, 5), 'A');
    EXPECT_EQ(second(3, 5), 0);
    EXPECT_EQ(first(3, 6), 'b');
    EXPECT_EQ(attribute(3, 5), 0x41);  // red
    EXPECT_EQ(attribute(3, 7), 0xE1);  // untouched
    // The cell of row 3, column 5 sits at byte 2*160 + 4*2.
    EXPECT_EQ(platform::text_vram().characters[328], 'A');
}

TEST_F(TextWriter, ColourIndexToAttributeTable) {
    const std::uint8_t expected[16] = {0x01, 0x21, 0x81, 0xA1, 0x41, 0x61, 0xC1, 0xE1,
                                       0x05, 0x25, 0x85, 0xA5, 0x45, 0x65, 0xC5, 0xE5};
    for (int colour = 0; colour < 16; ++colour) {
        zor::put_text(1, 1 + colour, "x", 1, colour);
        EXPECT_EQ(attribute(1, 1 + colour), expected[colour]) << colour;
    }
}

TEST_F(TextWriter, DoubleByteCharacterTakesALeftAndARightCell) {
    // 氏 is Shift-JIS 8E 81, JIS 3B 61; 亜 is 88 9F, JIS 30 21; 録 is 98 5E, JIS 4F 3F.
    zor::put_text(2, 10, "氏亜録", 6, 2);
    const std::uint8_t want[6][2] = {{0x1B, 0x61}, {0x9B, 0x61}, {0x10, 0x21},
                                     {0x90, 0x21}, {0x2F, 0x3F}, {0xAF, 0x3F}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(first(2, 10 + i), want[i][0]) << i;
        EXPECT_EQ(second(2, 10 + i), want[i][1]) << i;
        EXPECT_EQ(attribute(2, 10 + i), 0x81) << i;
    }
    EXPECT_EQ(first(2, 16), ' ');
}

TEST_F(TextWriter, TwentyFourBytesOfKanjiFillTwentyFourCells) {
    std::string name;
    for (int i = 0; i < 12; ++i)
        name += "氏";
    zor::put_text(4, 16, name.data(), 24, 2);
    for (int i = 0; i < 24; i += 2) {
        EXPECT_EQ(first(4, 16 + i), 0x1B);
        EXPECT_EQ(first(4, 17 + i), 0x9B);
    }
    EXPECT_EQ(first(4, 40), ' ');
    EXPECT_EQ(attribute(4, 40), 0xE1);
}

// A TAB or another control character in a stored value is one blank cell, so that a
// field never reaches past its width onto the labels beside it.
TEST_F(TextWriter, ControlCharactersAreOneBlankEach) {
    platform::text_vram().characters[platform::TextVram::offset(0, 7)] = 'z';
    zor::put_text(1, 1, "a\tb\nc\x1B\x7F", 7, 6);
    EXPECT_EQ(cells(1, 1, 8), "a b c  z");
    EXPECT_EQ(attribute(1, 2), 0xC1);
}

TEST_F(TextWriter, KanaAndInvalidPairsAreSingleCells) {
    // A1h-DFh are half-width katakana; a lead byte before 7Fh is no character.
    zor::put_text(1, 1, "\xB1\x81\x7F", 3, 7);
    EXPECT_EQ(first(1, 1), 0xB1);
    EXPECT_EQ(first(1, 2), 0x81);
    EXPECT_EQ(second(1, 2), 0);
    EXPECT_EQ(first(1, 3), ' ') << "7Fh is a control character";
}

TEST_F(TextWriter, NothingIsWrittenPastTheEndOfVram) {
    // Row 26 holds 48 cells of the 4096 bytes; the rest of the text is dropped.
    zor::put_text(26, 47, "abcd", 4, 7);
    EXPECT_EQ(platform::text_vram().characters[4092], 'a');
    EXPECT_EQ(platform::text_vram().characters[4094], 'b');
}

TEST_F(TextWriter, MoveCursorWritesTheEscapeSequenceWithTwoDigits) {
    zor::move_cursor(4, 16);
    zor::move_cursor(24, 79);
    EXPECT_EQ(console_.out, "\033[04;16H\033[24;79H");
}

}  // namespace
