// Address labels on A4 sheets: where each label is, and what goes on it.
#include <gtest/gtest.h>

#include "postcards/addressee.h"
#include "postcards/label_sheets.h"
#include "tests/postcards/postcards_fixture.h"

namespace {

using namespace zor::postcards;

// The last label's index is labels - 1, so its corner depends on every column and row step. For
// a4-24 the columns step by 66.0 though a label is 63.5 wide, which leaves a gap of 2.5 mm between
// neighbours.
TEST(LabelSheets, LabelsStandWhereTheSheetsHaveThem) {
    struct Case {
        const char* name;
        int labels;
        double last_left, last_top, width, height;  // the last label, bottom right
    } const cases[] = {
        {"a4-12", 12, 18.6 + 86.4, 21.6 + 5 * 42.3, 86.4, 42.3},
        {"a4-21", 21, 140.0, 0.45 + 6 * 42.3, 70.0, 42.3},
        {"a4-24", 24, 7.25 + 2 * 66.0, 12.9 + 7 * 33.9, 63.5, 33.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sheet* sheet = sheet_named(c.name);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->labels(), c.labels);
        EXPECT_NEAR(sheet->label_x(c.labels - 1), c.last_left, 1e-9);
        EXPECT_NEAR(sheet->label_y(c.labels - 1), c.last_top, 1e-9);
        // The sheet's margins are even: the labels stand in its middle.
        EXPECT_NEAR(sheet->label_x(0) + sheet->label_x(c.labels - 1) + c.width, 210.0, 1e-9);
        // The first label's top equals the space left under the last one. For a4-12 that is 21.6 +
        // 233.1 + 42.3 = 297, the height of A4.
        EXPECT_NEAR(sheet->label_y(0) + sheet->label_y(c.labels - 1) + c.height, 297.0, 1e-9);
    }
    // An unknown sheet name gives a null pointer, so a caller has to test the result before using
    // it.
    EXPECT_EQ(sheet_named("a4-10"), nullptr);
}

TEST(LabelSheets, CodeAddressAndNameStayInsideTheirLabel) {
    const std::string r =
        postcardstest::record({"青木　一郎", "766-0791", "東京都千代田区神田2丁目27番18号",
                               "ハイツ緑 407号", "", "連名:花子"});
    const Addressee to = addressee_of(r.data());
    postcardstest::HalfAndWholeMeasure measure;
    for (const Sheet& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        // The first and the last label are opposite corners of the sheet, so a wrong offset in
        // either direction shows. Each gets a fresh page, and the runs looked at belong to that
        // label alone.
        for (int n : {0, sheet.labels() - 1}) {
            Page page;
            const CardResult result = lay_out_label(to, sheet, n, CardStyle{}, measure, page);
            ASSERT_TRUE(result.printed);
            std::vector<std::string> texts;
            for (const TextRun& run : page.runs) {
                texts.push_back(run.text);
                const postcardstest::Box b = postcardstest::run_box(run, measure);
                // Text keeps 4 mm from the label's sides and 3 mm from its top and bottom; the
                // 1e-9 only absorbs rounding.
                EXPECT_GE(b.left, sheet.label_x(n) + 4.0 - 1e-9);
                EXPECT_LE(b.right, sheet.label_x(n) + sheet.label_width - 4.0 + 1e-9);
                EXPECT_GE(b.top, sheet.label_y(n) + 3.0 - 1e-9);
                EXPECT_LE(b.bottom, sheet.label_y(n) + sheet.label_height - 3.0 + 1e-9);
            }
            ASSERT_GE(texts.size(), 5u);
            EXPECT_EQ(texts.front(), "〒766-0791");
            // The names are counted from the end, because the number of address lines between the
            // code and the names may differ with the label's size.
            EXPECT_EQ(texts[texts.size() - 2], "青木　一郎　様");
            EXPECT_EQ(texts.back(), "花子　様");
            // The joint given name under the given name.
            EXPECT_NEAR(
                page.runs.back().x,
                page.runs[page.runs.size() - 2].x + measure.width("青木　", page.runs.back().size),
                1e-9);
        }
    }
}

// The address is one word of 49 letters with no space to break at. A missing postal code only adds
// a note, but an address that does not fit refuses the label, and the page must then hold no runs
// at all.
TEST(LabelSheets, WhatDoesNotFitIsNotPrinted) {
    postcardstest::HalfAndWholeMeasure measure;
    const std::string r = postcardstest::record(
        {"Smith", "", "Supercalifragilisticexpialidociousstreetandavenue", ""});
    Page page;
    const CardResult result =
        lay_out_label(addressee_of(r.data()), kSheets[2], 0, CardStyle{}, measure, page);
    EXPECT_FALSE(result.printed);
    EXPECT_EQ(result.notes, (std::vector<Note>{Note::no_postal_code, Note::address_too_long}));
    EXPECT_TRUE(page.runs.empty());
}

}  // namespace
