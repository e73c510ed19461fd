// The address side of a postcard as the layout describes it, read as numbers.
#include "postcards/postcard_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "postcards/addressee.h"
#include "tests/postcards/postcards_fixture.h"

namespace {

using namespace zor::postcards;
using postcardstest::Box;
using postcardstest::Entry;

// Japan Post's boxes, from its own figures: 5.7 x 8.0 each, gaps 1.3, 1.3, 1.9, 1.1, 1.1,
// 1.1, the row 12.0 from the top and 8.0 from the right edge of a card 100 wide.
constexpr double kBoxLefts[7] = {44.3, 51.3, 58.3, 65.9, 72.7, 79.5, 86.3};

Addressee addressee(const Entry& e) {
    const std::string r = postcardstest::record(e);
    return addressee_of(r.data());
}

struct Card {
    Page page;
    CardResult result;
};

// The card as it prints: the part every card has alike, then its own.
Card card(const Entry& e, const CardStyle& style = {}, const Sender& sender = {}) {
    auto common = std::make_shared<Page>();
    EXPECT_TRUE(lay_out_card_common(sender, style, *common));
    postcardstest::HalfAndWholeMeasure measure;
    Card c;
    Page own;
    c.result = lay_out_postcard(addressee(e), common, style, measure, own);
    EXPECT_EQ(own.common, common);
    c.page = *common;
    c.page.runs.insert(c.page.runs.end(), own.runs.begin(), own.runs.end());
    c.page.frames.insert(c.page.frames.end(), own.frames.begin(), own.frames.end());
    c.page.rules.insert(c.page.rules.end(), own.rules.begin(), own.rules.end());
    return c;
}

const Entry kAoki{"青木　一郎", "766-0791", "東京都千代田区神田2丁目27番18号", "ハイツ緑 407号"};

std::vector<const TextRun*> runs_with(const Page& page, Direction d) {
    std::vector<const TextRun*> out;
    for (const TextRun& run : page.runs) {
        if (run.direction == d) out.push_back(&run);
    }
    return out;
}

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right - 1e-9 && b.left < a.right - 1e-9 && a.top < b.bottom - 1e-9 &&
           b.top < a.bottom - 1e-9;
}

// Nothing off the card, over the addressee's boxes, or over another run.
void expect_sound(const Page& page) {
    postcardstest::HalfAndWholeMeasure measure;
    std::vector<Box> boxes;
    for (const TextRun& run : page.runs)
        boxes.push_back(postcardstest::run_box(run, measure));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        SCOPED_TRACE(zortest::utf8(page.runs[i].text));
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.right, 100);
        EXPECT_LE(b.bottom, 148);
        const bool digit = page.runs[i].anchor == Anchor::ink_centres;
        if (!digit) {
            EXPECT_FALSE(overlap(b, {44.3, 12.0, 92.0, 20.0})) << "over the code boxes";
        }
        for (std::size_t k = i + 1; k < boxes.size(); ++k)
            EXPECT_FALSE(overlap(b, boxes[k])) << "over " << zortest::utf8(page.runs[k].text);
    }
}

TEST(PostcardLayout, TheCodeBoxesAreJapanPosts) {
    const Card c = card(kAoki);
    ASSERT_TRUE(c.result.printed);
    ASSERT_EQ(c.page.frames.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const Frame& f = c.page.frames[static_cast<std::size_t>(i)];
        EXPECT_NEAR(f.x, kBoxLefts[i], 1e-9) << i;
        EXPECT_NEAR(f.y, 12.0, 1e-9);
        EXPECT_NEAR(f.width, 5.7, 1e-9);
        EXPECT_NEAR(f.height, 8.0, 1e-9);
        EXPECT_EQ(f.ink, Ink::vermilion);
        // 0.4-0.6 mm for the first three, 0.2-0.4 for the others.
        if (i < 3) {
            EXPECT_TRUE(f.line >= 0.4 && f.line <= 0.6);
        }
        if (i >= 3) {
            EXPECT_TRUE(f.line >= 0.2 && f.line <= 0.4);
        }
    }
    ASSERT_EQ(c.page.rules.size(), 1u);  // the hyphen, 4.0 below the top
    EXPECT_NEAR(c.page.rules[0].x1, 58.3 + 5.7, 1e-9);
    EXPECT_NEAR(c.page.rules[0].x2, 65.9, 1e-9);
    EXPECT_NEAR(c.page.rules[0].y1, 16.0, 1e-9);

    // The digits, centred in their boxes, with the boxes or without.
    for (bool boxes : {true, false}) {
        CardStyle style;
        style.boxes = boxes;
        const Card d = card(kAoki, style);
        EXPECT_EQ(d.page.frames.size(), boxes ? 7u : 0u);
        const TextRun& digits = d.page.runs.at(0);
        EXPECT_EQ(digits.text, "7660791");
        EXPECT_EQ(digits.anchor, Anchor::ink_centres);
        ASSERT_EQ(digits.centres.size(), 7u);
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(digits.centres[static_cast<std::size_t>(i)], kBoxLefts[i] + 2.85, 1e-9);
        EXPECT_NEAR(digits.y + digits.size / 2, 16.0, 1e-9);
    }
}

TEST(PostcardLayout, AddressFromTheRightNameInTheMiddleLargest) {
    const Card c = card(kAoki);
    ASSERT_TRUE(c.result.printed);
    expect_sound(c.page);
    const auto vertical = runs_with(c.page, Direction::vertical);
    ASSERT_EQ(vertical.size(), 3u);  // two address columns and the name's
    const TextRun& first = *vertical[0];
    const TextRun& second = *vertical[1];
    EXPECT_EQ(first.text, "東京都千代田区神田二丁目二十七番十八号");
    EXPECT_NEAR(first.x + first.size / 2, 92.0,
                1e-9);  // the column's right edge under the boxes' right end
    EXPECT_NEAR(first.y, 26.0, 1e-9);
    EXPECT_EQ(second.text, "ハイツ緑　四〇七号");
    EXPECT_LT(second.x, first.x - first.size);
    EXPECT_NEAR(second.y, first.y + 2 * first.size, 1e-9);

    // A blank row between family and given name, and before 様; in the middle, larger.
    const TextRun& name = *vertical[2];
    EXPECT_EQ(name.text, "青木　一郎　様");
    EXPECT_NEAR(name.x, 50.0, 1e-9);
    EXPECT_GT(name.size, first.size);
    EXPECT_GT(name.pitch, name.size);  // spread down the column
    EXPECT_LE(name.y + 6 * name.pitch + name.size, 128.0 + 1e-9);
}

TEST(PostcardLayout, SmallerTypeBeforeALineGoesOnInASecondColumn) {
    // 19 cells: a column of 18 at 6 mm, of 19 at 5.5 mm.
    const Card one = card({"若林　花子", "162-5796", "福岡県福岡市博多区8丁目22番19号"});
    ASSERT_TRUE(one.result.printed);
    EXPECT_EQ(one.result.address_size, 5.5);
    EXPECT_EQ(runs_with(one.page, Direction::vertical)[0]->text,
              "福岡県福岡市博多区八丁目二十二番十九号");
    // 26 cells do not fit one column at 4.5 mm: at 6 mm in two, the house number whole.
    const Card two =
        card({"若林　花子", "162-5796", "福岡県福岡市博多区中央町大字東比恵8丁目22番19号"});
    ASSERT_TRUE(two.result.printed);
    expect_sound(two.page);
    EXPECT_EQ(two.result.address_size, 6.0);
    const auto columns = runs_with(two.page, Direction::vertical);
    EXPECT_EQ(columns[0]->text, "福岡県福岡市博多区中央町大字東比恵");
    EXPECT_EQ(columns[1]->text, "八丁目二十二番十九号");
}

TEST(PostcardLayout, JointNamesAlignTheirGivenNamesAndHonorifics) {
    Entry e = kAoki;
    e.etc2 = "連名:花子";
    const Card c = card(e);
    ASSERT_TRUE(c.result.printed);
    expect_sound(c.page);
    // Each name a column: the joint given names on the given name's row, every 様 on one row.
    const auto columns = runs_with(c.page, Direction::vertical);
    ASSERT_EQ(columns.size(), 4u);
    const TextRun& main = *columns[1 + 0 + 1];
    const TextRun& hanako = *columns[3];
    EXPECT_EQ(main.text, "青木　一郎　様");
    EXPECT_EQ(hanako.text, "花子　様");
    EXPECT_NEAR(hanako.y, main.y + 3 * main.pitch, 1e-9);
    EXPECT_EQ(hanako.pitch, main.pitch);
    EXPECT_LT(hanako.x, main.x - main.size);  // to the left, apart
    // Then 健, one cell shorter: its 様 a row further from its name.
    Entry three = kAoki;
    three.etc2 = "連名:花子、健";
    const Card with_three = card(three);
    const auto names = runs_with(with_three.page, Direction::vertical);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[4]->text, "健　　様");
    EXPECT_NEAR(names[4]->y, names[2]->y + 3 * names[2]->pitch, 1e-9);
    // The names stand around the middle of the card.
    EXPECT_NEAR((names[2]->x + names[4]->x) / 2, 50.0, 1e-9);
}

TEST(PostcardLayout, BadEntriesGiveTheirNoteAndNeverTextOffTheCard) {
    const std::string long_line = "北海道札幌市中央区北一条西二十丁目大通公園前通り";
    struct Case {
        const char* what;
        Entry entry;
        bool printed;
        std::vector<Note> notes;
    } const cases[] = {
        {"no postal code",
         {"山田 太郎", "", "東京都港区芝公園4-2-8"},
         true,
         {Note::no_postal_code}},
        {"a code that is no code",
         {"山田 太郎", "12-34", "東京都港区芝公園4-2-8"},
         true,
         {Note::unreadable_postal_code}},
        {"no address", {"山田 太郎", "105-0011", "", ""}, false, {Note::no_address}},
        // 37 cells (the number is 29 cells it keeps together) and a second line: three
        // columns even at the smallest type.
        {"longer than two columns",
         {"山田 太郎", "105-0011", "東京都港区芝公園1234-5678-9012-3456-7890-1234",
          "ハイツ緑 407号"},
         false,
         {Note::address_too_long}},
        {"24 bytes of half-width katakana",
         {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈ", "105-0011", "東京都港区芝公園4-2-8"},
         true,
         {Note::small_name}},
        {"five joint names",
         {"山田 太郎", "105-0011", "東京都港区芝公園4-2-8", "",
          "連名:花子、一郎、次郎、三郎、四郎"},
         true,
         {Note::too_many_joint_names}},
        {"a long address at small type",
         {"山田 太郎", "105-0011", long_line + "1-2-3", long_line},
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Card got = card(c.entry);
        EXPECT_EQ(got.result.printed, c.printed);
        EXPECT_EQ(got.result.notes, c.notes);
        if (got.result.printed) expect_sound(got.page);
    }
}

TEST(PostcardLayout, LatinAddressIsSetHorizontally) {
    const Card c = card({"John Smith", "SW1A 1AA", "10 Downing Street", "London, United Kingdom"});
    ASSERT_TRUE(c.result.printed);
    expect_sound(c.page);
    EXPECT_EQ(c.result.notes, std::vector<Note>{Note::unreadable_postal_code});
    const auto lines = runs_with(c.page, Direction::horizontal);
    std::vector<std::string> texts;
    for (const TextRun* run : lines)
        texts.push_back(run->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"John Smith 様", "10 Downing Street",
                                               "London, United Kingdom", "SW1A 1AA"}));
    for (std::size_t k = 1; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k]->x, 16.0);
        EXPECT_GT(lines[k]->y, lines[k - 1]->y + lines[k - 1]->size);
    }
    EXPECT_TRUE(runs_with(c.page, Direction::vertical).empty());
}

TEST(PostcardLayout, SenderAtTheLowerLeftInItsOwnBoxes) {
    Sender sender;
    sender.name = person_name("山田 太郎");
    sender.joint = {{"", "花子"}};
    sender.code = "105-0011";
    sender.adr1 = "東京都港区芝公園4-2-8";
    const Card c = card(kAoki, {}, sender);
    ASSERT_TRUE(c.result.printed);
    expect_sound(c.page);
    ASSERT_EQ(c.page.frames.size(), 14u);
    for (int i = 0; i < 7; ++i) {
        const Frame& f = c.page.frames[7 + static_cast<std::size_t>(i)];
        EXPECT_NEAR(f.x,
                    6.0 + i * 2.85 + (i > 0) * std::min(i, 2) * 0.65 + (i > 2) * 0.95 +
                        (i > 3) * (i - 3) * 0.55,
                    1e-9);
        EXPECT_NEAR(f.y, 133.0, 1e-9);
    }
    postcardstest::HalfAndWholeMeasure measure;
    double lowest = 0;
    int sender_runs = 0;
    for (const TextRun& run : c.page.runs) {
        const Box b = postcardstest::run_box(run, measure);
        if (b.right > 32.0 + 1e-9 || run.anchor == Anchor::ink_centres) continue;
        ++sender_runs;
        EXPECT_GE(b.left, 6.0 - 1e-9);
        EXPECT_GE(b.top, 74.0 - 1e-9);
        lowest = std::max(lowest, b.bottom);
    }
    EXPECT_EQ(sender_runs, 3);  // the address, the name, the joint name
    EXPECT_NEAR(lowest, 130.0, 1e-9);
}

}  // namespace
