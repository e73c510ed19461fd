// The vertical form of address lines and names: kanji numerals, full-width forms, and
// where a column may break.
#include "postcards/vertical_form.h"

#include <gtest/gtest.h>

#include "postcards/columns.h"
#include "tests/support/support.h"

namespace {

using zor::postcards::Cells;
using zor::postcards::Numbers;
using zor::postcards::vertical_cells;

// The cells with "|" where a column may break and "_" for a blank cell.
std::string describe(const Cells& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out += cells[i].blank() ? "_" : cells[i].text;
        if (i + 1 < cells.size() && !cells[i].keep_with_next) out += "|";
    }
    return out;
}

TEST(VerticalForm, NumbersBecomeKanjiNumeralsAndHouseNumbersKeepTogether) {
    struct Case {
        const char* line;
        const char* cells;
    } const cases[] = {
        {"１－２－３", "一―二―三"},
        {"1-2-3", "一―二―三"},
        {"12", "十二"},
        {"10", "十"},
        {"20", "二十"},
        {"35", "三十五"},
        {"05", "〇五"},
        {"123", "一二三"},
        {"2024", "二〇二四"},
        {"0", "〇"},
        {"1ー2", "一―二"},  // the long vowel mark typed for a hyphen
        {"神田2丁目27番18号", "神|田|二丁目二十七番十八号"},
        {"1番地の2", "一番地の二"},
        {"ハイツ緑 407号", "ハ|イ|ツ|緑|_|四〇七号"},
        {"北3条西4丁目", "北|三条|西|四丁目"},
        {"5の", "五|の"},             // の after a number, no number after it: no house number
        {"ABC-1", "Ａ|Ｂ|Ｃ|－|一"},  // a hyphen that does not join numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zortest::utf8(c.line));
        EXPECT_EQ(describe(vertical_cells(c.line, Numbers::kanji)), c.cells);
    }
}

TEST(VerticalForm, HalfWidthBecomesFullWidthAndBlanksCollapse) {
    struct Case {
        const char* text;
        const char* cells;
    } const cases[] = {
        {"ﾔﾏﾀﾞ ﾀﾛｳ", "ヤ|マ|ダ|_|タ|ロ|ウ"},
        {"ﾊﾟﾋﾟｳﾞ", "パ|ピ|ヴ"},
        {"ｱﾞ", "ア|゛"},  // a mark that takes no part in the kana before it
        {"  山田　　太郎  ", "山|田|_|太|郎"},
        {"abc12", "ａ|ｂ|ｃ|１２"},  // a name keeps its digits as they are written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zortest::utf8(c.text));
        EXPECT_EQ(describe(vertical_cells(c.text, Numbers::as_written)), c.cells);
    }
}

TEST(VerticalForm, NoColumnBeginsWithAClosingMarkOrEndsWithAnOpeningOne) {
    EXPECT_EQ(describe(vertical_cells("コーポ「あ」", Numbers::kanji)), "コー|ポ|「あ」");
    EXPECT_EQ(describe(vertical_cells("ビル（東）、", Numbers::kanji)), "ビ|ル|（東）、");
}

TEST(VerticalForm, ByteThatIsNoCharacterBecomesGeta) {
    EXPECT_EQ(describe(vertical_cells(std::string("\x80") + "山", Numbers::kanji)), "〓|山");
}

TEST(Columns, BreakAtABlankInReachElseAtTheLastPlaceAllowed) {
    struct Case {
        const char* line;
        int first, next;
        std::vector<std::string> columns;  // empty: cannot be broken
    } const cases[] = {
        {"東京都千代田区", 10, 10, {"東京都千代田区"}},
        {"東京都千代田区", 4, 4, {"東京都千", "代田区"}},
        // The blank is in the column's second half: the break is there.
        {"東京都港区 芝公園", 8, 8, {"東京都港区", "芝公園"}},
        // The house number does not fit the rest of the column: it goes on whole.
        {"千代田区1-2-3", 6, 6, {"千代田区", "一―二―三"}},
        // A house number longer than a column cannot be set.
        {"1-2-3", 4, 4, {}},
        {"", 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zortest::utf8(c.line));
        const Cells cells = vertical_cells(c.line, Numbers::kanji);
        std::vector<zor::postcards::ColumnSpan> spans;
        const bool ok = zor::postcards::break_columns(cells, c.first, c.next, spans);
        if (c.columns.empty() && *c.line != '\0') {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        std::vector<std::string> columns;
        for (const auto& span : spans)
            columns.push_back(zor::postcards::cells_text(cells, span.first, span.count));
        EXPECT_EQ(columns, c.columns);
    }
}

}  // namespace
