// Tests that look: cards made by cairo and pango into a PDF, rendered by pdftoppm and read
// pixel by pixel; the fonts as pdffonts lists them; the text as pdftotext reads it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "postcards/addressee.h"
#include "postcards/cairo/cairo_typesetter.h"
#include "postcards/postcard_layout.h"
#include "postcards/settings.h"
#include "tests/postcards/postcards_fixture.h"
#include "tests/postcards/rendered.h"

namespace {

using namespace zor::postcards;
using postcardstest::Entry;
using postcardstest::Picture;

// Japan Post's boxes (the tests' own figures): lefts, top, width, height, the hyphen's height.
constexpr double kBoxLefts[7] = {44.3, 51.3, 58.3, 65.9, 72.7, 79.5, 86.3};
// The hyphen is level with the middle of the boxes: 12.0 + 8.0 / 2 = 16.0. The last box ends at
// 86.3 + 5.7 = 92.0, which is 8 mm from the right edge of the card.
constexpr double kBoxTop = 12.0, kBoxWidth = 5.7, kBoxHeight = 8.0, kHyphenY = 16.0;

const Entry kAoki{"青木　一郎", "766-0791", "東京都千代田区神田2丁目27番18号", "ハイツ緑 407号"};

Sender demo_sender() {
    Sender sender;
    sender.name = person_name("山田 太郎");
    sender.joint = {{"", "花子"}};
    sender.code = "105-0011";
    sender.adr1 = "東京都港区芝公園4-2-8";
    return sender;
}

class Looks : public ::testing::Test {
  protected:
    // The font must be chosen before a card is laid out, since card() passes this same typesetter
    // to the layout. An empty answer from use_font skips the test instead of failing it.
    void SetUp() override {
        if (!postcardstest::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
        if (typesetter_.use_font(kDefaultFonts).empty()) GTEST_SKIP() << "no Mincho font";
    }
    // Lays out the part that all cards share first and hands it to the addressee's layout. The
    // page's own runs therefore begin with the addressee's, not the sender's. The result is copied
    // out only if the caller gave a place for it.
    Page card(const Entry& e, const Sender& sender = demo_sender(), CardResult* result = nullptr) {
        auto common = std::make_shared<Page>();
        EXPECT_TRUE(lay_out_card_common(sender, CardStyle{}, *common));
        Page page;
        const std::string r = postcardstest::record(e);
        const CardResult got =
            lay_out_postcard(addressee_of(r.data()), common, CardStyle{}, typesetter_, page);
        EXPECT_TRUE(got.printed);
        if (result != nullptr) *result = got;
        return page;
    }
    // Returns the bare file name, which render takes together with dir_; a caller that needs a
    // path passes it through dir_.file(). The name is fixed, so a second call in one test writes
    // to the same file.
    std::string pdf(const std::vector<Page>& pages) {
        std::string why;
        EXPECT_TRUE(postcardstest::write_pdf(dir_, "cards.pdf", pages, why)) << why;
        return "cards.pdf";
    }

    zortest::TempDir dir_;
    CairoTypesetter typesetter_;
};

// The centres of the runs of vermilion along a row (y fixed) or a column, in mm.
std::vector<double> vermilion_centres(const Picture& p, bool along_row, double at, double from,
                                      double to) {
    // Walks dot by dot and records a line when the colour stops. A line on dots 1040 to 1049 ends
    // at d = 1050, so its centre is 1045, or about 44.24 mm at 600 dots to the inch. A line still
    // running at the end of the range is not recorded, so the range must reach past the last one.
    std::vector<double> centres;
    int start = -1;
    for (int d = p.dot(from); d <= p.dot(to); ++d) {
        const bool red = along_row ? postcardstest::is_vermilion(p.at(d, p.dot(at)))
                                   : postcardstest::is_vermilion(p.at(p.dot(at), d));
        if (red && start < 0) start = d;
        if (!red && start >= 0) {
            centres.push_back((start + d) / 2.0 / p.dots_per_mm);
            start = -1;
        }
    }
    return centres;
}

struct InkBox {
    // The limits start inside out, so the first black dot sets all four, and a box that met no ink
    // has its right less than its left. Test empty() before using the width or height.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    bool empty() const { return right < left; }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// The area is half open, and a dot counts with its full extent: its right and bottom edges are at
// x + 1 and y + 1. A single black dot thus measures one dot each way, not zero.
InkBox black_ink(const Picture& p, double left, double top, double right, double bottom) {
    InkBox box;
    for (int y = p.dot(top); y < p.dot(bottom); ++y) {
        for (int x = p.dot(left); x < p.dot(right); ++x) {
            // The digit check needs this to pass over the vermilion frame; otherwise the frame
            // would be measured as part of the digit.
            if (!postcardstest::is_black(p.at(x, y))) continue;
            box.left = std::min(box.left, x / p.dots_per_mm);
            box.right = std::max(box.right, (x + 1) / p.dots_per_mm);
            box.top = std::min(box.top, y / p.dots_per_mm);
            box.bottom = std::max(box.bottom, (y + 1) / p.dots_per_mm);
        }
    }
    return box;
}

TEST_F(Looks, BoxesLandWithinAThirdOfAMillimetreOfJapanPosts) {
    const Picture p = postcardstest::render(dir_, pdf({card(kAoki)}), 1, 600);
    ASSERT_NEAR(p.width, 100 / 25.4 * 600, 1);
    ASSERT_NEAR(p.height, 148 / 25.4 * 600, 1);
    double worst = 0;
    auto check = [&](double measured, double wanted) {
        worst = std::max(worst, std::abs(measured - wanted));
        EXPECT_NEAR(measured, wanted, 0.3);
    };
    // Along a row through the boxes (above the hyphen): both sides of every box.
    const std::vector<double> sides = vermilion_centres(p, true, 14.0, 40, 96);
    // Seven boxes crossed on both sides give 14 lines. This has to stop the test, because the loop
    // below indexes sides by pairs: box 2 reads entries 4 and 5.
    ASSERT_EQ(sides.size(), 14u);
    for (int i = 0; i < 7; ++i) {
        check(sides[2 * static_cast<std::size_t>(i)], kBoxLefts[i]);
        check(sides[2 * static_cast<std::size_t>(i) + 1], kBoxLefts[i] + kBoxWidth);
    }
    // Down through each box's middle: its top and its bottom.
    for (double left : kBoxLefts) {
        const std::vector<double> edges = vermilion_centres(p, false, left + kBoxWidth / 2, 5, 28);
        ASSERT_EQ(edges.size(), 2u);
        check(edges[0], kBoxTop);
        check(edges[1], kBoxTop + kBoxHeight);
    }
    // The column lies halfway across the gap between the third and fourth boxes, (58.3 + 5.7 +
    // 65.9) / 2 = 64.95, where the hyphen is the only line to cross.
    const std::vector<double> hyphen =
        vermilion_centres(p, false, (kBoxLefts[2] + kBoxWidth + kBoxLefts[3]) / 2, 5, 28);
    ASSERT_EQ(hyphen.size(), 1u);
    check(hyphen[0], kHyphenY);
    std::cout << "[ measured ] worst box edge off Japan Post's by " << worst << " mm\n";

    // Each digit inside its box, clear of the lines, centred.
    for (double left : kBoxLefts) {
        const InkBox ink = black_ink(p, left, kBoxTop, left + kBoxWidth, kBoxTop + kBoxHeight);
        ASSERT_FALSE(ink.empty());
        EXPECT_GT(ink.left, left + 0.5);
        EXPECT_LT(ink.right, left + kBoxWidth - 0.5);
        EXPECT_NEAR((ink.left + ink.right) / 2, left + kBoxWidth / 2, 0.3);
        EXPECT_NEAR((ink.top + ink.bottom) / 2, kBoxTop + kBoxHeight / 2, 0.3);
    }
}

// In vertical writing the long vowel mark, dashes and brackets turn a quarter; kanji,
// kana and digits stand upright.  Each glyph's ink set vertically against the same glyph
// set horizontally: a turned one swaps its width and height.
TEST_F(Looks, GlyphsStandUprightOrTurnAsVerticalWritingWants) {
    // Each character takes two bytes here, which is why the loop below cuts the text at 2 * k. The
    // entries of turns follow the same order, so a character added to one needs its entry in the
    // other and a new loop count.
    const std::string text = "一二三１「」（）ー―";
    const bool turns[] = {false, false, false, false, true, true, true, true, true, true};
    const double size = 8.0;
    Page page;
    page.width = 100;
    page.height = 148;
    TextRun vertical;
    vertical.text = text;
    vertical.direction = Direction::vertical;
    vertical.x = 80;
    vertical.y = 20;
    vertical.size = size;
    // With the pitch equal to the size the cells touch, so cell k begins k * 8 mm along in both
    // runs. For k = 3 that is y = 44 in the column and x = 29 in the row.
    vertical.pitch = size;
    TextRun horizontal = vertical;
    horizontal.direction = Direction::horizontal;
    horizontal.x = 5;
    horizontal.y = 5;
    page.runs = {vertical, horizontal};
    const Picture p = postcardstest::render(dir_, pdf({page}), 1, 600);
    for (std::size_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(zortest::utf8(text.substr(2 * k, 2)));
        const double d = static_cast<double>(k) * size;
        // A vertical run's x is the middle of its column, hence half a size to either side, while
        // a horizontal run's x is its left end.
        const InkBox v = black_ink(p, 80 - size / 2, 20 + d, 80 + size / 2, 20 + d + size);
        const InkBox h = black_ink(p, 5 + d, 5, 5 + d + size, 5 + size);
        ASSERT_FALSE(v.empty());
        ASSERT_FALSE(h.empty());
        // Both sums are differences in size, in mm. A dash 6 wide and 1 high that becomes 1 wide
        // and 6 high scores 10 as upright and 0 as turned.
        const double upright = std::abs(v.width() - h.width()) + std::abs(v.height() - h.height());
        const double turned = std::abs(v.width() - h.height()) + std::abs(v.height() - h.width());
        if (turns[k]) {
            EXPECT_LT(turned, upright);
            EXPECT_LT(turned, 0.6);
        } else {
            EXPECT_LT(upright, turned);
            EXPECT_LT(upright, 0.6);
        }
    }
}

TEST_F(Looks, HouseNumbersOnTheCardAreKanjiWithTurnedDashes) {
    CardResult result;
    const Page page = card({"山田 太郎", "105-0011", "東京都港区芝公園1-2-3"}, Sender{}, &result);
    const TextRun& column = page.runs[1];  // after the digits
    ASSERT_EQ(column.text, "東京都港区芝公園一―二―三");
    const Picture p = postcardstest::render(dir_, pdf({page}), 1, 600);
    // Cells 0 to 7 hold 東京都港区芝公園, so the house number takes cells 8 to 12: the numerals on the
    // even ones and the dashes on the odd ones.
    for (std::size_t k = 8; k < 13; ++k) {
        const double top = column.y + static_cast<double>(k) * column.pitch;
        const InkBox ink = black_ink(p, column.x - column.size / 2, top, column.x + column.size / 2,
                                     top + column.size);
        ASSERT_FALSE(ink.empty()) << k;
        if (k % 2 == 1) {
            EXPECT_GT(ink.height(), 3 * ink.width()) << "― stands: " << k;
        } else if (k == 8) {
            EXPECT_GT(ink.width(), 3 * ink.height()) << "一 lies flat";
        } else {
            EXPECT_GT(ink.width(), ink.height()) << "二 and 三 are wider than high: " << k;
        }
    }
}

TEST_F(Looks, NothingIsSetOffTheCardOrInItsMargins) {
    std::vector<Page> pages = {
        card(kAoki),
        card({"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈ", "105-0011", "東京都港区芝公園4-2-8"}),
        card({"山田 太郎", "", "北海道札幌市中央区北一条西二十丁目大通公園前通り1-2-3",
              "北海道札幌市中央区北一条西二十丁目大通公園前通り"}),
        card({"山田 太郎", "105-0011", "東京都港区芝公園4-2-8", "", "", "連名:花子、一郎、次郎"}),
        card({"John Smith", "SW1A 1AA", "10 Downing Street", "London, United Kingdom"}),
    };
    const std::string file = pdf(pages);
    for (int n = 1; n <= static_cast<int>(pages.size()); ++n) {
        SCOPED_TRACE(n);
        const Picture p = postcardstest::render(dir_, file, n, 150);
        const double margin = 4.0;
        int outside = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const double mx = x / p.dots_per_mm, my = y / p.dots_per_mm;
                const bool inside =
                    mx > margin && mx < 100 - margin && my > margin && my < 148 - margin;
                // Any dot that is not pure white counts, so even the pale edge of a smoothed glyph
                // within 4 mm of the card's edge fails the test.
                if (!inside && p.at(x, y) != 0xFFFFFF) ++outside;
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Looks, FontsAreEmbeddedAndTheTextReadsBack) {
    const std::string file =
        dir_.file(pdf({card(kAoki), card({"John Smith", "", "10 Downing Street", "London"})}));
    const std::string fonts = postcardstest::pdffonts(file);
    int rows = 0;
    // The rows start after the dashed rule under the headings. From here on, at stands on the
    // newline before the next row; when the last row has no newline, end is npos, substr takes the
    // rest and the loop stops.
    std::size_t at = fonts.find("---");
    at = fonts.find('\n', at);
    while (at != std::string::npos && at + 1 < fonts.size()) {
        const std::size_t end = fonts.find('\n', at + 1);
        const std::string row = fonts.substr(at + 1, end - at - 1);
        at = end;
        if (row.empty()) continue;
        ++rows;
        EXPECT_NE(row.find("IPAex"), std::string::npos) << row;
        // name, type, encoding, then emb sub uni and the object's number and generation.
        std::vector<std::string> words;
        std::istringstream in(row);
        for (std::string word; in >> word;)
            words.push_back(word);
        ASSERT_GE(words.size(), 6u) << row;
        // Counted from the end because a font's type can be several words, as in "CID TrueType",
        // which would shift a count from the front.
        EXPECT_EQ(words[words.size() - 5], "yes") << "embedded: " << row;
    }
    EXPECT_GE(rows, 1);
    std::string text = postcardstest::pdftotext(file);
    // White space goes before the search, since the reading back may break a column or spread its
    // characters. That is also why the wanted Latin texts are written without spaces.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               text.end());
    for (const char* wanted : {"東京都千代田区神田二丁目二十七番十八号", "ハイツ緑", "四〇七号",
                               "青木", "一郎", "様", "7660791", "東京都港区芝公園四―二―八", "山田",
                               "太郎", "花子", "JohnSmith", "10DowningStreet"}) {
        EXPECT_NE(text.find(zortest::utf8(wanted)), std::string::npos) << zortest::utf8(wanted);
    }
}

}  // namespace
