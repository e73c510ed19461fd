// Every character on every screen can be read: its text colour and the colour it stands
// on (the graphics under its cell; in reverse video the two change places) lie clearly
// apart, in the monochrome set (-n) and in the colour set.
#include <cstdio>
#include <set>
#include <string>

#include "platform/pc98/compositor.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/main_menu.h"
#include "zorlan/program.h"

namespace {

namespace keys = platform::keys;
using zortest::ZorlanTest;

// How far apart two palette values are (4-bit components): the square of the distance.
int distance(platform::PaletteValue a, platform::PaletteValue b) {
    int d = 0;
    for (int shift : {16, 8, 0}) {
        const int x = static_cast<int>(a >> shift & 0x0F) - static_cast<int>(b >> shift & 0x0F);
        d += x * x;
    }
    return d;
}
// Four steps of one component at least: white on white or grey on a like grey is not read.
constexpr int kLeastDistance = 16;

class Readable : public ZorlanTest {
  protected:
    // The cells of the screen as composed now whose text cannot be read ("row,column").
    void check_screen() {
        platform::Compositor compositor;
        platform::Frame frame;
        compositor.compose(platform::text_vram(), platform::graphics(), frame);
        for (int row = 0; row < platform::kTextRows; ++row) {
            for (int column = 0; column < platform::kTextColumns; ++column) {
                const platform::Cell& cell = frame.at(row, column);
                if (cell.text.empty() || cell.text == " ") continue;
                if (!(cell.attribute & platform::kAttrVisible)) continue;
                platform::PaletteValue text = platform::attribute_colour(cell.attribute);
                platform::PaletteValue under = frame.graphics ? cell.background : 0;
                if (cell.attribute & platform::kAttrReverse) std::swap(text, under);
                if (distance(text, under) < kLeastDistance) {
                    char where[64];
                    std::snprintf(where, sizeof where, "%d,%d %06X on %06X", row + 1, column + 1,
                                  text, under);
                    unreadable.insert(where);
                }
            }
        }
        ++screens;
    }
    // Every screen of the program, each key's screen checked before the key is read.
    void visit_every_screen() {
        keys_.on_read = [this] { check_screen(); };
        const std::uint16_t visits[] = {keys::function_key(10),
                                        keys::function_key(3),
                                        keys::kDown,
                                        keys::kEsc,  // list
                                        keys::shift_function_key(10),
                                        keys::kEsc,  // selection form
                                        keys::function_key(3),
                                        keys::kEsc,  // search prompt
                                        keys::function_key(2),
                                        keys::kEsc,  // registration
                                        keys::function_key(5),
                                        keys::kReturn,
                                        keys::kEsc,  // update
                                        keys::function_key(4),
                                        keys::kEsc,  // delete prompt
                                        keys::shift_function_key(3),
                                        keys::kDown,
                                        keys::kEsc,  // password screen
                                        keys::shift_function_key(9),
                                        keys::kEsc,  // password change
                                        keys::function_key(3),
                                        'X',
                                        keys::kReturn,  // "該当データ無し"
                                        keys::function_key(1)};
        for (std::uint16_t key : visits)
            keys_.push(key);
        zorlan::run_main_menu();
        check_screen();
    }
    std::set<std::string> unreadable;
    int screens = 0;
};

TEST_F(Readable, EveryCharacterOfBothColourSets) {
    make_book({{"青木一郎", "03-1111"}, {"井上花子"}, {"上田次郎"}});
    for (const char* set : {"-ns", "-s"}) {
        unreadable.clear();
        screens = 0;
        ASSERT_EQ(start({set}), 0);
        visit_every_screen();
        EXPECT_GT(screens, 20) << set;
        EXPECT_TRUE(unreadable.empty())
            << set << ": " << *unreadable.begin() << " and " << unreadable.size() - 1 << " more";
        zorlan::end_program();
    }
}

}  // namespace
