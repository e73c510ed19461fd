#include "platform/pc98/compositor.h"

#include <gtest/gtest.h>

#include "platform/pc98/jis_code.h"
#include "platform/testing/headless_display.h"
#include "tests/support/vram_text.h"

namespace {

using platform::Cell;
using platform::Edge;
using platform::Frame;
using platform::TextVram;

class CompositorTest : public ::testing::Test {
  protected:
    CompositorTest() { vram.clear(); }
    const Frame& compose() {
        compositor.compose(vram, graphics, frame);
        return frame;
    }
    TextVram vram;
    platform::Graphics graphics;
    platform::Compositor compositor;
    Frame frame;
};

TEST(JisCode, RoundTripsEveryDoubleByteCharacter) {
    for (int lead = 0x81; lead <= 0xEF; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::uint16_t jis = platform::jis::from_sjis(static_cast<unsigned char>(lead),
                                                               static_cast<unsigned char>(trail));
            unsigned char l = 0, t = 0;
            ASSERT_TRUE(platform::jis::to_sjis(jis >> 8, jis & 0xFF, l, t));
            ASSERT_EQ(l, lead);
            ASSERT_EQ(t, trail);
        }
    }
    EXPECT_EQ(platform::jis::from_sjis(0x8E, 0x81), 0x3B61) << "氏";
}

TEST_F(CompositorTest, DoubleByteCellsBecomeOneCharacter) {
    zortest::put_sjis(vram, 3, 15, "氏名A", 0xC1);
    const Frame& f = compose();
    EXPECT_EQ(f.at(3, 15).text, "氏");
    EXPECT_TRUE(f.at(3, 15).wide);
    EXPECT_EQ(f.at(3, 16).text, "") << "the right half continues the left";
    EXPECT_EQ(f.at(3, 17).text, "名");
    EXPECT_EQ(f.at(3, 19).text, "A");
    EXPECT_FALSE(f.at(3, 19).wide);
    EXPECT_EQ(f.at(3, 16).attribute, 0xC1);
    EXPECT_EQ(f.at(3, 14).text, " ");
}

TEST_F(CompositorTest, HalvesWithoutTheirPartnerShowBlank) {
    zortest::put_sjis(vram, 0, 10, "氏", 0xE1);
    zortest::put_sjis(vram, 0, 11, "B", 0xE1);  // the right half overwritten
    zortest::put_sjis(vram, 1, 20, "名", 0xE1);
    zortest::put_sjis(vram, 1, 20, "C", 0xE1);   // the left half overwritten
    zortest::put_sjis(vram, 2, 79, "氏", 0xE1);  // the right half falls on the next row
    const Frame& f = compose();
    EXPECT_EQ(f.at(0, 10).text, " ");
    EXPECT_EQ(f.at(0, 11).text, "B");
    EXPECT_EQ(f.at(1, 20).text, "C");
    EXPECT_EQ(f.at(1, 21).text, " ");
    EXPECT_EQ(f.at(2, 79).text, " ");
    EXPECT_EQ(f.at(3, 0).text, " ");
    EXPECT_FALSE(f.at(2, 79).wide);
}

TEST_F(CompositorTest, BackgroundAndEdgesComeFromTheGraphicsUnderTheCell) {
    graphics.set_mode(0x55);
    graphics.remap_palette(8, 0x040404);
    graphics.remap_palette(0, 0x040404);  // the dark edge has the background's value
    graphics.remap_palette(2, 0x060606);
    graphics.remap_palette(7, 0x0A0A0A);
    graphics.fill_rect(0, 0, 639, 399, 8);
    // A field box as drawing a 4-wide field at row 25, column 7 (1-based) makes it.
    const int x0 = 8 * (7 - 2), y0 = 16 * 24 + 1, x1 = 8 * (4 + 2) + x0 - 1, y1 = y0 + 15;
    graphics.set_color(7);
    graphics.move_to(x0, y0);
    graphics.line_to(x1, y0);
    graphics.set_color(0);
    graphics.line_to(x1, y1);
    graphics.line_to(x0, y1);
    graphics.fill_rect(x0 + 1, y0 + 1, x1 - 1, y0 + 14, 2);
    graphics.set_color(7);
    graphics.line_to(x0, y0);
    zortest::put_sjis(vram, 24, 6, "終了", 0xC1);
    const Frame& f = compose();
    EXPECT_TRUE(f.graphics);
    EXPECT_EQ(f.at(24, 6).background, 0x060606u) << "text on the box fill";
    EXPECT_EQ(f.at(24, 6).edge, Edge::none) << "a character hides the edge";
    EXPECT_EQ(f.at(24, 5).background, 0x060606u);
    EXPECT_EQ(f.at(24, 5).edge, Edge::left);
    EXPECT_EQ(f.at(24, 5).edge_colour, 0x0A0A0Au);
    EXPECT_EQ(f.at(24, 10).edge, Edge::right);
    EXPECT_EQ(f.at(24, 10).edge_colour, 0x040404u) << "counted by value, not by palette entry";
    EXPECT_EQ(f.at(24, 4).background, 0x040404u);
    EXPECT_EQ(f.at(24, 4).edge, Edge::none);
    EXPECT_EQ(f.at(23, 6).edge, Edge::none);

    // The displayed page decides; graphics off shows text alone.
    graphics.set_visual_page(1);
    EXPECT_EQ(compose().at(24, 6).background, 0x040404u) << "page 1 is all colour 0";
    graphics.set_mode(0);
    EXPECT_FALSE(compose().graphics);
    EXPECT_EQ(compose().at(24, 6).background, 0u);
    EXPECT_EQ(compose().at(24, 6).text, "終");
}

}  // namespace

namespace {

TEST(HeadlessDisplay, ReadsRowsBack) {
    platform::HeadlessDisplay display;
    platform::text_vram().clear();
    zortest::put_sjis(platform::text_vram(), 1, 28, "住所", 0x81);
    zortest::put_sjis(platform::text_vram(), 1, 33, "X", 0x80);  // green, not visible
    display.set_cursor(23, 78);
    display.present();
    EXPECT_EQ(display.text_at(1, 28, 6), "住所  ") << "hidden text reads as blanks";
    EXPECT_EQ(display.row_text(1).substr(28, 4), "住所") << "each double-byte character once";
    EXPECT_EQ(display.frame().cursor_row, 23);
    platform::text_vram().clear();
}

}  // namespace
