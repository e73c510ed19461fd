#include "screen/field_editor.h"

#include <string>
#include <vector>

#include "platform/pc98/keyboard.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/testing/scripted_keyboard.h"
#include "screen/keyboard_input.h"
#include "screen/line_input.h"
#include "tests/screen/screen_fixture.h"

namespace {

namespace keys = platform::keys;
using zortest::ScreenTest;

constexpr std::uint16_t R = keys::kReturn, E = keys::kEsc, L = keys::kLeft, Rt = keys::kRight,
                        D = keys::kDel, BS = keys::kBackspace;

// Keys for a script: a text is typed byte by byte, lead byte first.
struct Keys {
    std::vector<std::uint16_t> codes;
    Keys(std::initializer_list<std::uint16_t> c) : codes(c) {}
    Keys(const char* text) {
        for (const char* p = text; *p; ++p)
            codes.push_back(static_cast<unsigned char>(*p));
    }
};

std::vector<std::uint16_t> script(std::initializer_list<Keys> parts) {
    std::vector<std::uint16_t> all;
    for (const Keys& k : parts)
        all.insert(all.end(), k.codes.begin(), k.codes.end());
    return all;
}

class FieldEditor : public ScreenTest {
  protected:
    // The cursor index when the last key was read, from the last cursor placement.
    int last_cursor_column() const {
        std::size_t at = console_.out.rfind("\033[");
        return std::stoi(console_.out.substr(at + 5, 2));
    }
};

struct EditCase {
    const char* name;
    std::string start;
    std::vector<std::uint16_t> keys;
    std::string end;
    int result;
    int cursor;  // index at the last key
};

TEST_F(FieldEditor, KeyScriptsGiveBufferCursorAndResult) {
    const std::string blank24(24, ' ');
    const std::string kanji3 = std::string("氏名住") + std::string(18, ' ');
    const std::vector<EditCase> cases = {
        {"return on an untouched field", "ABC   ", {R}, "ABC   ", 0, 0},
        {"escape keeps what was typed", "ABC   ", script({"xy", {E}}), "xyC   ", 1, 2},
        {"right skips whole characters", kanji3, {Rt, Rt, Rt, R}, kanji3, 0, 6},
        {"left steps back onto a lead byte", kanji3, {Rt, Rt, Rt, L, R}, kanji3, 0, 4},
        {"backspace acts as left and deletes nothing", kanji3, {Rt, BS, R}, kanji3, 0, 0},
        {"right stops at the last byte", "ab", {Rt, Rt, Rt, R}, "ab", 0, 1},
        {"left stops at the first byte", "ab", {L, R}, "ab", 0, 0},
        {"delete a double-byte character", "氏名住", {D, R}, "名住  ", 0, 0},
        {"delete a single byte", "abcdef", {Rt, D, R}, "acdef ", 0, 1},
        {"delete the last byte", "abcdef", {Rt, Rt, Rt, Rt, Rt, D, R}, "abcde ", 0, 5},
        {"letter over a first half blanks the second", "氏名  ", script({"A", {R}}), "A 名  ", 0,
         1},
        {"letter over a second half blanks the first", "ABCD", script({{Rt, Rt}, "氏A", {R}}),
         "AB A", 0, 3},
        {"kanji into the last two bytes leaves the cursor on its second half", "ABCD",
         script({{Rt, Rt}, "氏", {R}}), "AB氏", 0, 3},
        {"kanji on the last byte is dropped whole", "ABC", script({{Rt, Rt}, "氏", {R}}), "ABC", 0,
         2},
        {"control characters are never stored", "ab", {0x0F09, 0x0E08, 0x001F, R}, "ab", 0, 0},
        {"function keys do nothing", "ab",
         script({{keys::function_key(1), keys::function_key(10)}, "x", {R}}), "xb", 0, 1},
        {"typing at the last byte stays there", "abc", script({"wxyz", {R}}), "wxz", 0, 2},
        {"a field that starts empty takes a kanji key", std::string(24, '\0'), script({"亀", {R}}),
         std::string("亀") + std::string(22, '\0'), 0, 2},
        // A trail byte in the lead-byte range (氏 is 8E 81) is not taken for the start of a
        // character made with the byte after it.
        {"left after a kanji and a letter", "氏A ", script({{Rt, Rt, L}, "B", {R}}), "氏B ", 0, 3},
        {"kanji over a letter before a kanji blanks the orphaned half", "A氏 ", script({"名", {R}}),
         "名  ", 0, 2},
        {"delete on a second half takes the whole character", "AB氏", script({{Rt, Rt, Rt, D, R}}),
         "AB  ", 0, 3},
    };
    for (const EditCase& c : cases) {
        platform::ScriptedKeyboard keyboard;
        platform::ScopedKeyboard scoped(keyboard);
        for (std::uint16_t k : c.keys)
            keyboard.push(k);
        console_.out.clear();
        std::string buffer = c.start;
        const int width = static_cast<int>(buffer.size());
        EXPECT_EQ(zor::edit_field(4, 16, buffer.data(), width, 7, false), c.result) << c.name;
        EXPECT_EQ(buffer, c.end) << c.name;
        EXPECT_EQ(last_cursor_column() - 16, c.cursor) << c.name;
        EXPECT_FALSE(keyboard.exhausted()) << c.name;
    }
}

TEST_F(FieldEditor, FieldIsDrawnInItsColourAndMaskedWithAsterisks) {
    platform::ScriptedKeyboard keyboard;
    platform::ScopedKeyboard scoped(keyboard);
    keyboard.type("pw");
    keyboard.push(R);
    std::string buffer(15, ' ');
    EXPECT_EQ(zor::edit_field(10, 40, buffer.data(), 15, 7, true), 0);
    EXPECT_EQ(buffer, "pw" + std::string(13, ' '));
    // The screen shows the state before the last key: both bytes typed.
    EXPECT_EQ(cells(10, 40, 4), "**  ");
    EXPECT_EQ(attribute(10, 40), 0xE1);

    keyboard.push(R);
    std::string name = "Yamada";
    zor::edit_field(4, 16, name.data(), 6, 2, false);
    EXPECT_EQ(cells(4, 16, 6), "Yamada");
    EXPECT_EQ(attribute(4, 16), 0x81);
}

TEST_F(FieldEditor, XferIsHandedToTheConsole) {
    platform::ScriptedKeyboard keyboard;
    platform::ScopedKeyboard scoped(keyboard);
    keyboard.push(keys::kXfer);
    keyboard.push(R);
    std::string buffer = "ab";
    zor::edit_field(1, 1, buffer.data(), 2, 7, false);
    EXPECT_NE(console_.out.find(std::string(1, '\0')), std::string::npos);
    EXPECT_EQ(buffer, "ab");
}

TEST_F(FieldEditor, ReadLineTakesAtMostOneByteFewerThanTheMaximum) {
    char line[64];
    console_.input = "123456789012345678901234567890\r\rshort\r";
    EXPECT_EQ(zor::read_line(line, 24, false), 0);
    EXPECT_EQ(std::string(line), "12345678901234567890123");
    zor::read_line(line, 24, false);
    EXPECT_EQ(std::string(line), "");
    zor::read_line(line, 2, false);
    EXPECT_EQ(std::string(line), "s");
}

TEST_F(FieldEditor, PollKeyReportsTheKeyAndTheShiftStatus) {
    platform::ScriptedKeyboard keyboard;
    platform::ScopedKeyboard scoped(keyboard);
    keyboard.set_idle_shift(keys::kShift);
    unsigned char c = 0xFF;
    std::uint8_t shift = 0;
    EXPECT_EQ(zor::poll_key(&c, &shift), 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(shift, keys::kShift);
    keyboard.push('a', keys::kCaps);
    EXPECT_EQ(zor::poll_key(&c, &shift), 'a');
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(shift, keys::kShift);  // read after the key was taken
    keyboard.push(keys::kRollUp);
    EXPECT_EQ(zor::read_key(&c), keys::kRollUp);
    EXPECT_EQ(c, 0);
    zor::flush_keyboard();
    EXPECT_TRUE(keyboard.initialised());
}

}  // namespace
