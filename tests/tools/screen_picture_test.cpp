#include "tools/screen_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc98/graphics.h"
#include "tests/support/support.h"
#include "tests/tools/read_png.h"
#include "tools/screen_font.h"

namespace {

using tools::Rgb;

constexpr Rgb kGrey = 0x444444, kGreen = 0x00FF00, kWhite = 0xFFFFFF, kRed = 0xFF0000;

// A font of four glyphs: "A" inks the left half of its 8 pixels, 住 the left half of its
// 16, the 8-wide ─ the left half of its 8 (stretched over a double-byte cell), space none.
// A line that is no glyph is skipped.
std::string write_font(const zortest::TempDir& dir) {
    std::string rows8, rows16;
    for (int y = 0; y < 16; ++y) {
        rows8 += "F0";
        rows16 += "FF00";
    }
    const std::string path = dir.file("font.hex");
    zortest::write_file(path, "0020:" + std::string(32, '0') + "\n0041:" + rows8 +
                                  "\r\n4F4F:" + rows16 + "\nZZZZ:12\n2500:" + rows8 + "\n");
    return path;
}

void put(platform::Frame& frame, int row, int column, const std::string& text,
         std::uint8_t attribute, bool wide = false) {
    platform::Cell& cell = frame.at(row, column);
    cell.text = text;
    cell.attribute = attribute;
    cell.wide = wide;
    if (wide) frame.at(row, column + 1).attribute = attribute;
}

TEST(ScreenPicture, GlyphsInTextColoursOverTheGraphics) {
    zortest::TempDir dir;
    tools::ScreenFont font;
    ASSERT_TRUE(font.load(write_font(dir)));
    EXPECT_EQ(font.size(), 4u) << "the malformed line is skipped";
    EXPECT_FALSE(tools::ScreenFont().load(dir.file("missing.hex")));

    platform::Graphics graphics;
    graphics.set_mode(0x55);
    graphics.remap_palette(8, 0x040404);
    graphics.fill_rect(0, 0, 639, 399, 8);
    platform::Frame frame;
    frame.graphics = true;
    put(frame, 0, 0, "A", 0x81);         // green
    put(frame, 0, 1, "A", 0x85);         // green, reverse
    put(frame, 0, 2, "A", 0x80);         // green, not visible
    put(frame, 0, 4, "住", 0xE1, true);  // white, double-byte
    put(frame, 0, 6, "─", 0xE1, true);   // an 8-wide glyph in a double-byte cell
    put(frame, 0, 8, "?", 0xE1);         // not in the font
    put(frame, 0, 9, " ", 0xE9);         // underlined blank
    put(frame, 24, 79, "A", 0x41);       // red, the last cell
    const tools::Picture picture = tools::draw_screen(frame, graphics, font);
    ASSERT_EQ(picture.pixels.size(), 640u * 400u);

    struct Case {
        int x, y;
        Rgb colour;
        const char* what;
    } const cases[] = {
        {0, 0, kGreen, "ink in the text colour"},
        {3, 15, kGreen, "ink down to the cell's last line"},
        {4, 0, kGrey, "the graphics between strokes"},
        {8, 0, kGrey, "reverse: the stroke lets the graphics through"},
        {12, 0, kGreen, "reverse: the rest in the text colour"},
        {16, 0, kGrey, "hidden text draws nothing"},
        {20, 7, kGrey, "hidden text draws nothing"},
        {32, 5, kWhite, "a double-byte glyph from the left cell"},
        {39, 5, kWhite, "a double-byte glyph across the right cell"},
        {40, 5, kGrey, "the double-byte glyph's own blank half"},
        {55, 3, kWhite, "an 8-wide glyph stretched over 16 pixels"},
        {56, 3, kGrey, "an 8-wide glyph stretched over 16 pixels"},
        {65, 1, kWhite, "a missing glyph is an empty box"},
        {68, 8, kGrey, "a missing glyph is an empty box"},
        {64, 0, kGrey, "a missing glyph is an empty box"},
        {72, 15, kWhite, "the underline on the last line"},
        {72, 14, kGrey, "the underline on the last line"},
        {632, 384, kRed, "the last cell"},
        {100, 200, kGrey, "palette value 040404h is grey 44h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture.at(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
    }

    frame.graphics = false;
    const tools::Picture text_only = tools::draw_screen(frame, graphics, font);
    EXPECT_EQ(text_only.at(4, 0), 0u) << "without graphics the screen is black";
    EXPECT_EQ(text_only.at(0, 0), kGreen);
}

TEST(ScreenPicture, PngHoldsThePictureAsDrawn) {
    zortest::TempDir dir;
    tools::Picture picture;
    picture.pixels.assign(640u * 400u, 0x444444);
    for (int x = 0; x < 640; ++x)
        picture.pixels[static_cast<std::size_t>(x * 399 + x % 400)] =
            static_cast<Rgb>(x % 200) * 0x010203;  // 200 colours
    picture.pixels[0] = kGreen;
    const std::string path = dir.file("screen.png");
    ASSERT_TRUE(tools::write_png(picture, path));

    const zortest::PngFile png = zortest::read_png(path);
    ASSERT_TRUE(png.decoded) << png.error;
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 400u);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, 3) << "indexed colour";
    EXPECT_EQ(png.pixels, picture.pixels);

    EXPECT_FALSE(tools::write_png(picture, dir.file("no/such/directory.png")));
    picture.pixels.assign(640u * 400u, 0);
    for (std::size_t i = 0; i < 257; ++i)
        picture.pixels[i] = static_cast<Rgb>(i);
    EXPECT_FALSE(tools::write_png(picture, dir.file("too-many.png"))) << "257 colours";
}

}  // namespace
