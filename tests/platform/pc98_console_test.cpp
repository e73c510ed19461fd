#include "platform/pc98/pc98_console.h"

#include <gtest/gtest.h>

#include "platform/pc98/graphics.h"
#include "platform/pc98/keyboard.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/pc98/text_vram.h"
#include "platform/testing/headless_display.h"
#include "platform/testing/scripted_keyboard.h"

namespace {

using platform::TextVram;
namespace keys = platform::keys;

class Pc98ConsoleTest : public ::testing::Test {
  protected:
    Pc98ConsoleTest() : scoped_display(display), scoped_keyboard(keyboard) {
        platform::text_vram().clear();
        console.reset();
    }
    std::string row(int r) {
        display.present();
        return display.row_text(r);
    }
    std::uint8_t attribute(int r, int c) {
        return platform::text_vram().attributes[TextVram::offset(r, c)];
    }
    platform::HeadlessDisplay display;
    platform::ScopedDisplay scoped_display;
    platform::ScriptedKeyboard keyboard;
    platform::ScopedKeyboard scoped_keyboard;
    platform::Pc98Console console;
};

TEST_F(Pc98ConsoleTest, TextGoesToTheCursorInTextVram) {
    console.write_out("\033[05;10Habc");
    EXPECT_EQ(row(4).substr(9, 3), "abc");
    EXPECT_EQ(console.cursor_row(), 4);
    EXPECT_EQ(console.cursor_column(), 12);
    EXPECT_EQ(display.cursor_row(), 4) << "the display's cursor follows";
    EXPECT_EQ(display.cursor_column(), 12);

    console.write_out("\n\tX\ry");
    EXPECT_EQ(row(5).substr(0, 9), "y       X") << "LF returns the carriage; TAB to column 8";

    console.write_out(
        "\033[24;80H"
        "氏名");
    EXPECT_EQ(row(23).substr(79), " ") << "a character never straddles the edge";
    EXPECT_EQ(row(24).substr(0, 4), "氏名");
}

TEST_F(Pc98ConsoleTest, ColoursClearsAndScrolling) {
    console.write_out("\033[33mY\033[36mC\033[mW\033[7mR");
    EXPECT_EQ(attribute(0, 0), 0xC1);
    EXPECT_EQ(attribute(0, 1), 0xA1);
    EXPECT_EQ(attribute(0, 2), 0xE1);
    EXPECT_EQ(attribute(0, 3), 0xE5);

    console.write_out("\033*Z");
    EXPECT_EQ(row(0).substr(0, 4), "Z   ") << "ESC * clears and homes";

    console.write_out("\033[25;1Hlast\nnew");
    EXPECT_EQ(row(23).substr(0, 4), "last") << "a line feed on the last row scrolls";
    EXPECT_EQ(row(24).substr(0, 3), "new");
    EXPECT_EQ(row(0).substr(0, 1), " ");

    // Clearing the screen through the graphics library homes the cursor too, so that the
    // text of a pop-up that follows lands at the top.
    console.write_out("\033[24;79H");
    platform::graphics().clear_screen();
    console.write_out("\n\nJust");
    EXPECT_EQ(row(2).substr(0, 4), "Just");
}

TEST_F(Pc98ConsoleTest, BothColourNumberingsOfTheConsole) {
    // ANSI's 30-37 (red, green, blue as bits 0, 1, 2) and the console's own 16-23 (16 is
    // secret; then red, blue, magenta, green, yellow, cyan, white).
    struct Case {
        const char* sequence;
        std::uint8_t attribute;
    };
    const Case cases[] = {
        {"\033[30m", 0x01}, {"\033[31m", 0x41}, {"\033[32m", 0x81}, {"\033[33m", 0xC1},
        {"\033[34m", 0x21}, {"\033[35m", 0x61}, {"\033[36m", 0xA1}, {"\033[37m", 0xE1},
        {"\033[16m", 0xE0}, {"\033[17m", 0x41}, {"\033[18m", 0x21}, {"\033[19m", 0x61},
        {"\033[20m", 0x81}, {"\033[21m", 0xC1}, {"\033[22m", 0xA1}, {"\033[23m", 0xE1},
    };
    for (const Case& c : cases) {
        console.write_out("\033[m\033[1;1H");
        console.write_out(c.sequence);
        console.write_out("X");
        EXPECT_EQ(attribute(0, 0), c.attribute) << c.sequence + 1;
    }
}

TEST_F(Pc98ConsoleTest, DoubleByteCharacterSplitAcrossWrites) {
    const std::string name = "氏";
    console.write_out(name.substr(0, 1));
    console.write_out(name.substr(1));
    EXPECT_EQ(row(0).substr(0, 2), "氏");
    EXPECT_EQ(platform::text_vram().characters[TextVram::offset(0, 1)], 0x3B - 0x20 + 0x80)
        << "the right cell's code";
}

TEST_F(Pc98ConsoleTest, LineInputKeepsTheMaximumAndEchoes) {
    console.write_out("\033[23;26H");
    keyboard.type("abcdef");
    keyboard.push(keys::kReturn);
    char buffer[64];
    EXPECT_EQ(console.line_input(buffer, 4, false), 3);
    EXPECT_STREQ(buffer, "abc") << "maximum 4 takes three bytes; the rest is refused";
    EXPECT_EQ(row(22).substr(25, 4), "abc ");
}

TEST_F(Pc98ConsoleTest, LineInputTakesBackWholeCharactersAndMasks) {
    char buffer[64];
    keyboard.type("A氏名");
    keyboard.push(keys::kBackspace);
    keyboard.type("B");
    keyboard.push(keys::kReturn);
    EXPECT_EQ(console.line_input(buffer, 24, false), 4);
    EXPECT_STREQ(buffer, "A氏B") << "backspace takes both bytes of 名";
    EXPECT_EQ(row(0).substr(0, 6), "A氏B  ") << "its two cells blanked";

    console.write_out("\033[3;1H");
    keyboard.type("pw氏");
    keyboard.push(keys::function_key(1));  // keys without a character are ignored
    keyboard.push(keys::kReturn);
    EXPECT_EQ(console.line_input(buffer, 24, true), 4);
    EXPECT_STREQ(buffer, "pw氏");
    EXPECT_EQ(row(2).substr(0, 5), "**** ") << "an asterisk a byte";

    console.write_out("\033[4;1H");
    keyboard.type("old");
    keyboard.push(keys::kEsc);
    keyboard.type("new");
    keyboard.push(keys::kReturn);
    EXPECT_EQ(console.line_input(buffer, 24, false), 3);
    EXPECT_STREQ(buffer, "new") << "ESC starts the line afresh";
    EXPECT_EQ(row(3).substr(0, 4), "new ");

    keyboard.type("氏");  // no room for two bytes in a maximum of 2
    keyboard.push(keys::kReturn);
    EXPECT_EQ(console.line_input(buffer, 2, false), 0);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
