#include "screen/main_screen.h"

#include <cstring>

#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/key_bar.h"
#include "tests/screen/screen_fixture.h"

namespace {

using zortest::ScreenTest;

class MainScreen : public ScreenTest {};

TEST_F(MainScreen, TitleVersionAndLabelsOfBothForms) {
    zor::draw_title_and_labels(false, 3);
    EXPECT_EQ(first(2, 29), 0x1D);  // 住 is JIS 3D 3B
    EXPECT_EQ(cells(2, 31, 4), "    ");
    EXPECT_EQ(attribute(2, 29), 0x81);  // field colour 2
    EXPECT_EQ(cells(2, 55, 22), "Ver 2.50   By Q.Harubo");
    EXPECT_EQ(attribute(2, 55), 0xC1);  // heading colour 6
    for (int row : {4, 14}) {
        EXPECT_EQ(first(row, 6), 0x1B) << row;  // 氏
        EXPECT_EQ(cells(row, 8, 4), "    ") << row;
        EXPECT_EQ(attribute(row, 6), 0xA1) << row;
        EXPECT_NE(first(row + 2, 36), ' ') << row;  // Ｆａｘ番号
        EXPECT_NE(first(row + 6, 6), ' ') << row;   // 備    考
    }
}

TEST_F(MainScreen, TitleOnlyLeavesTheLabelsOut) {
    zor::draw_title_and_labels(true, 3);
    EXPECT_EQ(first(4, 6), ' ');
    EXPECT_EQ(cells(2, 55, 3), "Ver");
}

TEST_F(MainScreen, ShowEntryDrawsTheEightTextFieldsOfARecord) {
    char record[384];
    std::memset(record, ' ', sizeof record);
    std::memcpy(record, "Name", 4);
    std::memcpy(record + 24, "03-1234", 7);
    std::memcpy(record + 40, "03-9999", 7);
    std::memcpy(record + 56, "100-0001", 8);
    std::memcpy(record + 72, "Adr1", 4);
    std::memcpy(record + 132, "Adr2", 4);
    std::memcpy(record + 192, "Etc1", 4);
    std::memcpy(record + 252, "Etc2", 4);
    record[337] = '1';
    zor::show_entry(1, record);
    EXPECT_EQ(cells(14, 16, 5), "Name ");
    EXPECT_EQ(cells(16, 16, 7), "03-1234");
    EXPECT_EQ(cells(16, 48, 7), "03-9999");
    EXPECT_EQ(cells(17, 16, 8), "100-0001");
    EXPECT_EQ(cells(18, 16, 4), "Adr1");
    EXPECT_EQ(cells(19, 16, 4), "Adr2");
    EXPECT_EQ(cells(20, 16, 4), "Etc1");
    EXPECT_EQ(cells(21, 16, 4), "Etc2");
    EXPECT_EQ(attribute(14, 16), 0x81);
    EXPECT_EQ(cells(4, 16, 4), "    ");  // the upper form is untouched
    EXPECT_EQ(first(17, 48), ' ');       // the mark is not a text field
}

TEST_F(MainScreen, BlankEntryFormsDrawsOnlyTheChosenForms) {
    zor::draw_frame(false);
    zor::blank_entry_forms(2);
    // Lower name box: X0 = 112, Y0 = 16*13 + 1 = 209; the upper one is not drawn.
    EXPECT_EQ(pixel(150, 209), 7);
    EXPECT_EQ(pixel(150, 49), 8);
    zor::blank_entry_forms(0);
    EXPECT_EQ(pixel(150, 49), 7);
}

TEST_F(MainScreen, CategoryFieldsInTheirThreeModes) {
    zor::draw_category_labels(0, 7);
    EXPECT_NE(first(7, 36), ' ');
    EXPECT_EQ(attribute(7, 36), 0xA1);
    EXPECT_NE(first(7, 51), ' ');
    zor::draw_category_labels(1, 7);
    EXPECT_EQ(cells(7, 36, 10), "          ");
    EXPECT_EQ(cells(7, 51, 13), "             ");
    EXPECT_EQ(attribute(7, 36), 0xE1);
    zor::draw_category_labels(2, 2, '1');
    EXPECT_NE(first(7, 36), ' ');
    EXPECT_EQ(first(7, 48), '1');
    EXPECT_EQ(attribute(7, 48), 0x81);
    EXPECT_EQ(first(7, 51), ' ');
}

TEST_F(MainScreen, PromptAndMessageLines) {
    zor::show_prompt("更新対象氏名", "Suzuki                  ", 6);
    EXPECT_NE(first(23, 12), ' ');
    EXPECT_EQ(attribute(23, 12), 0xC1);
    EXPECT_EQ(cells(23, 26, 6), "Suzuki");  // 12 + 12 + 2
    zor::blank_prompt_line();
    EXPECT_EQ(cells(23, 12, 12), "            ");
    EXPECT_EQ(cells(23, 26, 24), "                        ");
    EXPECT_EQ(attribute(23, 26), 0xE1);

    zor::show_message("Not here");
    EXPECT_EQ(cells(24, 12, 8), "Not here");
    EXPECT_EQ(attribute(24, 12), 0x41);
    zor::clear_message_line();
    EXPECT_EQ(cells(24, 12, 60), std::string(60, ' '));
    EXPECT_EQ(attribute(24, 71), 0x41);
    zor::show_notice("Done", 6);
    EXPECT_EQ(cells(24, 12, 6), "Done  ");
    EXPECT_EQ(attribute(24, 71), 0xC1);
}

TEST_F(MainScreen, KeyBarSetsAndRewrittenLabels) {
    zor::draw_key_bar(zor::kKeyBarMainMenu, 6);
    EXPECT_EQ(cells(25, 51, 4), "Back");
    EXPECT_EQ(cells(25, 58, 4), "Next");
    EXPECT_EQ(attribute(25, 72), 0xC1);
    zor::set_key_label(zor::kKeyBarMainMenu, 9, "全件");
    zor::draw_key_bar(zor::kKeyBarMainMenu, 6);
    // 全 is JIS 41 34.
    EXPECT_EQ(first(25, 65), 0x21);
    EXPECT_EQ(second(25, 65), 0x34);
    zor::draw_key_bar(zor::kKeyBarPassword, 6);
    EXPECT_EQ(cells(25, 51, 4), " Up ");
    EXPECT_EQ(cells(25, 58, 4), "Down");
    EXPECT_EQ(cells(25, 14, 4), "    ");
    zor::draw_key_bar(zor::kKeyBarShift, 6);
    EXPECT_EQ(cells(25, 28, 4), "M.FL");
    EXPECT_EQ(cells(25, 35, 4), "Macr");
    EXPECT_EQ(cells(25, 21, 4), "    ");
    zor::draw_key_bar(zor::kKeyBarList, 6);
    EXPECT_EQ(cells(25, 44, 4), "    ");
    EXPECT_EQ(cells(25, 51, 4), "Back");
}

}  // namespace
