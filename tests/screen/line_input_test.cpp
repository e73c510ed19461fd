// read_line through the PC-98 console emulation that zorlan installs: the DOS line input
// echoes at the console cursor, which move_cursor places.
#include "screen/line_input.h"

#include <string>

#include "platform/pc98/keyboard.h"
#include "platform/pc98/pc98_console.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/testing/scripted_keyboard.h"
#include "screen/cursor.h"
#include "tests/screen/screen_fixture.h"

namespace {

namespace keys = platform::keys;
using zortest::ScreenTest;

class LineInput : public ScreenTest {
  protected:
    LineInput() : scoped_console_(platform::pc98_console()), scoped_keyboard_(keyboard_) {
        platform::pc98_console().reset();
    }
    std::string read(int maximum, bool masked) {
        keyboard_.push(keys::kReturn);
        char line[130];
        EXPECT_EQ(zor::read_line(line, maximum, masked), 0);
        return line;
    }

    platform::ScriptedKeyboard keyboard_;

  private:
    platform::ScopedConsole scoped_console_;
    platform::ScopedKeyboard scoped_keyboard_;
};

TEST_F(LineInput, AtMostOneByteFewerThanTheMaximum) {
    keyboard_.type("123456789012345678901234567890");
    EXPECT_EQ(read(24, false), "12345678901234567890123");
    EXPECT_EQ(read(24, false), "");
}

TEST_F(LineInput, EchoAtTheCursorAndBackspaceTakesAWholeCharacter) {
    zor::move_cursor(23, 26);
    keyboard_.type("氏名A");
    keyboard_.push(keys::kBackspace);
    keyboard_.push(keys::kBackspace);
    keyboard_.type("x");
    EXPECT_EQ(read(24, false), "氏x");
    EXPECT_EQ(first(23, 26), 0x1B);  // 氏, left cell
    EXPECT_EQ(first(23, 27), 0x9B);
    EXPECT_EQ(cells(23, 28, 3), "x  ");
}

TEST_F(LineInput, MaskedEchoShowsAsterisks) {
    zor::move_cursor(10, 40);
    keyboard_.type("pass");
    EXPECT_EQ(read(15, true), "pass");
    EXPECT_EQ(cells(10, 40, 5), "**** ");
}

TEST_F(LineInput, ADoubleByteCharacterThatDoesNotFitIsRefused) {
    keyboard_.type("ab氏");
    EXPECT_EQ(read(3, false), "ab");
}

}  // namespace
