#include "screen/frame.h"

#include <vector>

#include "screen/colours.h"
#include "screen/key_bar.h"
#include "screen/main_screen.h"
#include "screen/popup.h"
#include "screen/text_writer.h"
#include "tests/screen/screen_fixture.h"

namespace {

using zortest::ScreenTest;

class Frame : public ScreenTest {
  protected:
    static std::vector<std::uint8_t> page(int p) {
        std::vector<std::uint8_t> v;
        v.reserve(640 * 400);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                v.push_back(platform::graphics().pixel(p, x, y));
        return v;
    }
};

TEST_F(Frame, ColourFrameHasItsPaletteOutlinesAndLightLines) {
    zor::draw_frame(false);
    const platform::Graphics& g = platform::graphics();
    EXPECT_EQ(g.palette(8), 0x040404u);
    EXPECT_EQ(g.palette(0), 0x040404u);  // through the background colour
    EXPECT_EQ(g.palette(2), 0x060606u);
    EXPECT_EQ(g.palette(7), 0x0A0A0Au);
    EXPECT_EQ(pixel(320, 200), 8);  // the background fill
    EXPECT_EQ(pixel(0, 200), 7);    // light line over the outer outline
    EXPECT_EQ(pixel(320, 0), 7);
    EXPECT_EQ(pixel(1, 200), 2);  // second and third outlines
    EXPECT_EQ(pixel(2, 200), 2);
    EXPECT_EQ(pixel(3, 200), 8);
    EXPECT_EQ(pixel(637, 200), 7);  // inner light line bottom right
    EXPECT_EQ(pixel(320, 397), 7);
    EXPECT_EQ(pixel(639, 200), 2);
    EXPECT_EQ(g.visual_page(), 0);
    EXPECT_EQ(g.active_page(), 0);
}

TEST_F(Frame, MonochromeFrameIsBlackWithWhiteEdgesAndNoLightLines) {
    zor::use_monochrome_set();
    zor::draw_frame(false);
    const platform::Graphics& g = platform::graphics();
    EXPECT_EQ(g.palette(8), 0u);
    EXPECT_EQ(g.palette(0), 0u);
    EXPECT_EQ(g.palette(2), 0u);
    EXPECT_EQ(g.palette(7), 0x0F0F0Fu);
    EXPECT_EQ(pixel(0, 200), 2);
    EXPECT_EQ(pixel(637, 200), 2);  // the third outline, no light line over it
}

TEST_F(Frame, SparePageFlagClearsPageOne) {
    platform::graphics().set_active_page(1);
    platform::graphics().fill_rect(0, 0, 10, 10, 5);
    zor::draw_frame(false);
    EXPECT_EQ(pixel(5, 5, 1), 5);
    zor::draw_frame(true);
    EXPECT_EQ(pixel(5, 5, 1), 0);
}

TEST_F(Frame, KeyBarBoxInTheColourSet) {
    zor::draw_frame(false);
    zor::draw_field(25, 7, "Back", 4, 6);
    // X0 = 8(7-2) = 40, X1 = 8(4+2) + 40 - 1 = 87, Y0 = 16*24 + 1 = 385; the bottom edge
    // (Y1 = 400) lies below the screen.
    EXPECT_EQ(pixel(39, 385), 8);
    EXPECT_EQ(pixel(40, 385), 7);
    EXPECT_EQ(pixel(86, 385), 7);
    EXPECT_EQ(pixel(87, 385), 0);  // the dark right edge starts at the corner
    EXPECT_EQ(pixel(88, 385), 8);
    EXPECT_EQ(pixel(60, 384), 8);
    EXPECT_EQ(pixel(40, 399), 7);  // light left edge
    EXPECT_EQ(pixel(87, 399), 0);
    EXPECT_EQ(pixel(41, 386), 2);  // the interior
    EXPECT_EQ(pixel(86, 399), 2);
    EXPECT_EQ(cells(25, 7, 4), "Back");
    EXPECT_EQ(attribute(25, 7), 0xC1);
}

TEST_F(Frame, KeyBarBoxInMonochrome) {
    zor::use_monochrome_set();
    zor::draw_frame(false);
    zor::draw_field(25, 7, "Back", 4, 6);
    // No offset: X1 = 88, Y0 = 384; every edge white, no interior fill.
    EXPECT_EQ(pixel(39, 384), 8);
    EXPECT_EQ(pixel(40, 384), 7);
    EXPECT_EQ(pixel(88, 384), 7);
    EXPECT_EQ(pixel(89, 384), 8);
    EXPECT_EQ(pixel(88, 399), 7);
    EXPECT_EQ(pixel(60, 390), 8);
}

TEST_F(Frame, FieldBoxReachesOneCellBeyondTheText) {
    zor::draw_frame(false);
    zor::draw_field(4, 16, "                        ", 24, 2);
    // X0 = 112, X1 = 8*26 + 112 - 1 = 319, Y0 = 49, Y1 = 64.
    EXPECT_EQ(pixel(112, 49), 7);
    EXPECT_EQ(pixel(318, 49), 7);
    EXPECT_EQ(pixel(319, 49), 0);
    EXPECT_EQ(pixel(319, 64), 0);
    EXPECT_EQ(pixel(113, 64), 0);
    EXPECT_EQ(pixel(112, 64), 7);
    EXPECT_EQ(pixel(112, 56), 7);
    EXPECT_EQ(pixel(200, 56), 2);
    EXPECT_EQ(pixel(318, 63), 2);
    EXPECT_EQ(pixel(200, 48), 8);
    EXPECT_EQ(pixel(320, 56), 8);
}

TEST_F(Frame, ScreenModeRefusedPrintsTheLibraryMessage) {
    EXPECT_EQ(zor::set_screen_mode(4), 0);
    EXPECT_EQ(platform::graphics().mode(), 0x55);
    EXPECT_EQ(zor::set_screen_mode(0), 0);
    EXPECT_EQ(platform::graphics().mode(), 0);
    platform::graphics().refuse_mode(0x55);
    EXPECT_EQ(zor::set_screen_mode(4), -2);
    EXPECT_EQ(cells(1, 1, 21), "screen mode set erroe");
}

TEST_F(Frame, PopupAndRestoreBringTheMainScreenBack) {
    std::uint8_t characters[4096], attributes[4096];
    zor::attach_text_screen_save_areas(characters, attributes);
    zor::draw_frame(false);
    zor::draw_title_and_labels(false, zor::colours().label);
    zor::draw_key_bar(zor::kKeyBarMainMenu, zor::colours().key_bar);
    zor::blank_entry_forms(0);
    zor::put_text(24, 12, "not redrawn by anyone", 21, 4);
    const platform::TextVram before = platform::text_vram();
    const std::vector<std::uint8_t> page0 = page(0);

    zor::open_popup();
    EXPECT_EQ(platform::graphics().visual_page(), 1);
    EXPECT_EQ(platform::graphics().active_page(), 1);
    EXPECT_EQ(cells(2, 29, 4), "    ");  // text VRAM was cleared
    EXPECT_EQ(pixel(320, 200, 1), 8);    // the empty frame on page 1
    EXPECT_EQ(pixel(1, 200, 1), 2);
    zor::put_text(10, 10, "pop-up text", 11, 7);

    zor::restore_screen();
    EXPECT_EQ(platform::graphics().visual_page(), 0);
    EXPECT_EQ(platform::graphics().active_page(), 0);
    EXPECT_EQ(platform::text_vram().characters, before.characters);
    EXPECT_EQ(platform::text_vram().attributes, before.attributes);
    EXPECT_EQ(page(0), page0);
    zor::attach_text_screen_save_areas(nullptr, nullptr);
}

}  // namespace
