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

Card card(const Entry& e, const CardStyle& style = {}, const Sender& sender = {}) {
    Page sender_part;
    EXPECT_TRUE(lay_out_sender(sender, style, sender_part));
    postcardstest::HalfAndWholeMeasure measure;
    Card c;
    c.result = lay_out_postcard(addressee(e), sender_part, style, measure, c.page);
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
        const bool digit = page.runs[i].anchor == Anchor::ink_centre;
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
        std::string digits;
        for (const TextRun& run : d.page.runs) {
            if (run.anchor != Anchor::ink_centre) continue;
            const int i = static_cast<int>(digits.size());
            digits += run.text;
            EXPECT_NEAR(run.x, kBoxLefts[i] + 2.85, 1e-9);
            EXPECT_NEAR(run.y + run.size / 2, 16.0, 1e-9);
        }
        EXPECT_EQ(digits, "7660791");
    }
}

TEST(PostcardLayout, AddressFromTheRightNameInTheMiddleLargest) {
    const Card c = card(kAoki);
    ASSERT_TRUE(c.result.printed);
    expect_sound(c.page);
    const auto vertical = runs_with(c.page, Direction::vertical);
    ASSERT_EQ(vertical.size(), 5u);  // two address columns, family, given, 様
    const TextRun& first = *vertical[0];
    const TextRun& second = *vertical[1];
    EXPECT_EQ(first.text, "東京都千代田区神田二丁目二十七番十八号");
    EXPECT_NEAR(first.x + first.size / 2, 92.0,
                1e-9);  // the column's right edge under the boxes' right end
    EXPECT_NEAR(first.y, 26.0, 1e-9);
    EXPECT_EQ(second.text, "ハイツ緑　四〇七号");
    EXPECT_LT(second.x, first.x - first.size);
    EXPECT_NEAR(second.y, first.y + 2 * first.size, 1e-9);

    const TextRun& family = *vertical[2];
    const TextRun& given = *vertical[3];
    const TextRun& title = *vertical[4];
    EXPECT_EQ(family.text, "青木");
    EXPECT_EQ(given.text, "一郎");
    EXPECT_EQ(title.text, "様");
    for (const TextRun* name : {&family, &given, &title}) {
        EXPECT_NEAR(name->x, 50.0, 1e-9);
        EXPECT_GT(name->size, first.size);
    }
    // A blank row between family and given name, and before 様.
    EXPECT_NEAR(given.y, family.y + 3 * family.pitch, 1e-9);
    EXPECT_NEAR(title.y, given.y + 3 * given.pitch, 1e-9);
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
    e.etc2 = "連名:花子、健";
    const Card c = card(e);
    ASSERT_TRUE(c.result.printed);
    expect_sound(c.page);
    std::vector<const TextRun*> given, titles;
    for (const TextRun& run : c.page.runs) {
        if (run.text == "一郎" || run.text == "花子" || run.text == "健") given.push_back(&run);
        if (run.text == "様") titles.push_back(&run);
    }
    ASSERT_EQ(given.size(), 3u);
    ASSERT_EQ(titles.size(), 3u);
    for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_NEAR(given[k]->y, given[0]->y, 1e-9);
        EXPECT_NEAR(titles[k]->y, titles[0]->y, 1e-9);
        EXPECT_LT(given[k]->x, given[k - 1]->x - given[k]->size);  // to the left, apart
        EXPECT_NEAR(titles[k]->x, given[k]->x, 1e-9);
    }
    // The names stand around the middle of the card.
    EXPECT_NEAR((given[0]->x + given[2]->x) / 2, 50.0, 1e-9);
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
        if (b.right > 32.0 + 1e-9 || run.anchor == Anchor::ink_centre) continue;
        ++sender_runs;
        EXPECT_GE(b.left, 6.0 - 1e-9);
        EXPECT_GE(b.top, 74.0 - 1e-9);
        lowest = std::max(lowest, b.bottom);
    }
    EXPECT_EQ(sender_runs, 4);  // the address, family name, given name, joint name
    EXPECT_NEAR(lowest, 130.0, 1e-9);
}

}  // namespace
