// screen_picture on the demo book, as ./dev picture runs it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/support.h"
#include "tests/tools/read_png.h"
#include "tools/screen_font.h"

namespace {

using zortest::run;

constexpr std::uint32_t kGreen = 0x00FF00, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;

const std::string& program() {
    static const std::string path = zortest::built_program("screen_picture");
    return path;
}

#ifdef ZOR_UNIFONT_HEX

// The demo book made as demo/book makes it.
void make_demo_book(const zortest::TempDir& dir) {
    for (const char* name : {"zorlan.cfg", "address.csv"}) {
        zortest::write_file(dir.file(name),
                            zortest::read_file(std::string(ZOR_SOURCE_DIR) + "/demo/" + name));
    }
    zortest::RunOptions in_book;
    in_book.cwd = dir.path();
    ASSERT_EQ(run(zortest::built_program("zorbat"), {"-w"}, in_book).exit_code, 0);
    ASSERT_EQ(run(zortest::built_program("zorbat"), {"-c", "address.csv"}, in_book).exit_code, 0);
}

// Pixels of colour in the rectangle of text cells (1-based row, first and last column).
int count(const zortest::PngFile& png, int row, int first, int last, std::uint32_t colour) {
    int n = 0;
    for (int y = 16 * (row - 1); y < 16 * row; ++y) {
        for (int x = 8 * (first - 1); x < 8 * last; ++x)
            n += png.at(x, y) == colour;
    }
    return n;
}

TEST(ScreenPictureProgram, DrawsTheMainScreenOfTheDemoBook) {
    zortest::TempDir dir;
    make_demo_book(dir);
    zortest::RunOptions in_book;
    in_book.cwd = dir.path();
    tools::ScreenFont font;
    ASSERT_TRUE(font.load(ZOR_UNIFONT_HEX));
    const tools::Glyph* title = font.glyph(U'住');
    ASSERT_NE(title, nullptr);

    struct Case {
        std::vector<std::string> zorlan_arguments;
        std::uint32_t title_colour, frame_corner;
    } const cases[] = {
        {{}, kGreen, 0xAAAAAA},      // the raised frame's light line, palette entry 7
        {{"-n"}, kWhite, 0x000000},  // monochrome: no light lines, a black border
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zorlan_arguments.empty() ? "colour" : "monochrome");
        std::vector<std::string> arguments = {"--font", ZOR_UNIFONT_HEX, "screen.png"};
        arguments.insert(arguments.end(), c.zorlan_arguments.begin(), c.zorlan_arguments.end());
        const zortest::RunResult result = run(program(), arguments, in_book);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, "");

        const zortest::PngFile png = zortest::read_png(dir.file("screen.png"));
        ASSERT_TRUE(png.decoded) << png.error;
        ASSERT_EQ(png.width, 640u);
        ASSERT_EQ(png.height, 400u);
        EXPECT_EQ(png.at(0, 0), c.frame_corner);
        // The title's first character, 住 at row 2, column 29, pixel for pixel Unifont's
        // (below the top line, where the monochrome box edge runs).
        int wrong = 0;
        for (int y = 1; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool ink = png.at(8 * 28 + x, 16 + y) == c.title_colour;
                wrong += ink != title->ink(x * title->width / 16, y);
            }
        }
        EXPECT_EQ(wrong, 0);
        // Both entry forms show an entry: ink in the name fields (row 4 and 14, columns
        // 16-39), and the key bar its labels.
        EXPECT_GT(count(png, 4, 16, 39, c.title_colour), 40);
        EXPECT_GT(count(png, 14, 16, 39, c.title_colour), 40);
        EXPECT_GT(count(png, 25, 7, 10, c.zorlan_arguments.empty() ? kYellow : kWhite), 40);
        if (!c.zorlan_arguments.empty()) {
            const std::set<std::uint32_t> colours(png.pixels.begin(), png.pixels.end());
            EXPECT_EQ(colours, (std::set<std::uint32_t>{0x000000, kWhite}));
        }
    }
}

#endif

TEST(ScreenPictureProgram, RefusesWithoutFontOrBook) {
    zortest::TempDir dir;
    zortest::RunOptions here;
    here.cwd = dir.path();
    const zortest::RunResult no_font =
        run(program(), {"--font", dir.file("none.hex"), "a.png"}, here);
    EXPECT_EQ(no_font.exit_code, 1);
    EXPECT_NE(no_font.err.find("unifont"), std::string::npos) << no_font.err;
    EXPECT_NE(run(program(), {}, here).exit_code, 0) << "no output name";
    zortest::write_file(dir.file("font.hex"), "0041:" + std::string(32, '0') + "\n");
    EXPECT_NE(run(program(), {"--font", dir.file("font.hex"), "a.png"}, here).exit_code, 0)
        << "no book here";
    EXPECT_FALSE(zortest::file_exists(dir.file("a.png")));
}

}  // namespace
