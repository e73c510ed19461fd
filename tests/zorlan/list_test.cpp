#include <cstdio>
#include <cstring>
#include <string>

#include "platform/pc98/graphics.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/browse.h"
#include "zorlan/list_screen.h"
#include "zorlan/main_menu.h"
#include "zorlan/program.h"
#include "zorlan/run_settings.h"
#include "zorlan/run_state.h"
#include "zorlan/working_buffers.h"

namespace {

namespace keys = platform::keys;
using zortest::Entry;
using zortest::ZorlanTest;

class List : public ZorlanTest {
  protected:
    // A book of n entries E01, E02, ... with telephone T01, ...
    void make_numbered_book(int n) {
        std::vector<Entry> entries;
        for (int i = 1; i <= n; ++i) {
            char name[16], tel[16];
            std::snprintf(name, sizeof name, "E%02d", i);
            std::snprintf(tel, sizeof tel, "T%02d", i);
            entries.push_back({name, tel});
        }
        make_book(entries);
    }
    // The names of the 15 rows as the screen showed them, "-" for an empty row.
    static std::string rows(const platform::TextVram& vram) {
        std::string s;
        for (int row = 6; row <= 20; ++row) {
            std::string name = text_at(row, 13, 24, vram);
            s += (name.empty() ? "-" : name) + " ";
        }
        s.pop_back();
        return s;
    }
    // Which list row's name box carries the highlight on page 1 (0 when none).
    static int highlighted_row() {
        for (int i = 0; i < 15; ++i) {
            // The interior of the name box of row 6 + i: X0 = 8 * 11, Y0 = 16 * (5 + i) + 1.
            if (platform::graphics().pixel(1, 8 * 11 + 10, 16 * (5 + i) + 5) == 4) return i + 1;
        }
        return 0;
    }
    char chosen_[64] = {};
};

TEST_F(List, SixteenEntriesTurnPagesWithTheSharedRow) {
    make_numbered_book(16);
    ASSERT_EQ(start(), 0);
    keys_.push(keys::kRollDown);
    keys_.push(keys::function_key(8));  // no further page: row 15 is empty
    keys_.push(keys::function_key(7));
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::list_entries(0, chosen_), 0);
    ASSERT_EQ(keys_.snapshots.size(), 4u);
    const platform::TextVram& first = keys_.snapshots[0];
    EXPECT_EQ(rows(first), "E01 E02 E03 E04 E05 E06 E07 E08 E09 E10 E11 E12 E13 E14 E15");
    EXPECT_EQ(text_at(6, 39, 16, first), "T01");
    EXPECT_EQ(text_at(6, 9, 2, first), " 1");
    EXPECT_EQ(text_at(20, 9, 2, first), "15");
    EXPECT_EQ(text_at(5, 13, 24, first), "      氏        名");
    EXPECT_EQ(text_at(2, 29, 14, first), "住    所    録");
    EXPECT_EQ(text_at(25, 7, 4, first), "終了");
    EXPECT_EQ(text_at(25, 14, 4, first), "");
    EXPECT_EQ(text_at(25, 21, 4, first), "検索");
    EXPECT_EQ(rows(keys_.snapshots[1]), "E15 E16 - - - - - - - - - - - - -");
    EXPECT_EQ(rows(keys_.snapshots[2]), rows(keys_.snapshots[1]));
    EXPECT_EQ(rows(keys_.snapshots[3]), rows(first));
    // ESC: the first row's name; the main screen is back.
    EXPECT_EQ(std::string(chosen_, 24), "E01" + std::string(21, ' '));
    EXPECT_EQ(platform::graphics().visual_page(), 0);
    EXPECT_EQ(form_name(0), "E01");
}

TEST_F(List, BackOnTheFirstPageKeepsOnlyItsFirstEntry) {
    make_numbered_book(3);
    ASSERT_EQ(start(), 0);
    keys_.push(keys::kRollUp);
    keys_.push(keys::kEsc);
    zorlan::list_entries(0, chosen_);
    EXPECT_EQ(rows(keys_.snapshots[1]), "- - - - - - - - - - - - - - E01");
    EXPECT_EQ(std::string(chosen_, 3), "E01");
}

TEST_F(List, RowChoiceKeys) {
    make_numbered_book(16);
    ASSERT_EQ(start(), 0);
    std::vector<int> highlights;
    keys_.on_read = [&] { highlights.push_back(highlighted_row()); };
    keys_.push(keys::function_key(4));  // list: choose a row to delete
    keys_.push(keys::kUp);              // nothing above row 1
    keys_.push(keys::kDown);
    keys_.push(keys::kDown);
    keys_.push(keys::kUp);
    keys_.push(keys::kReturn);
    EXPECT_EQ(zorlan::list_entries(0, chosen_), zorlan::kListDelete);
    EXPECT_EQ(std::string(chosen_, 3), "E02");
    EXPECT_EQ(highlights, (std::vector<int>{0, 1, 1, 2, 3, 2}));
    EXPECT_EQ(text_at(23, 12, 12, keys_.snapshots[1]), "削除対象選択");

    // Turning the page puts the cursor on the first row; down stops at the last entry.
    highlights.clear();
    keys_.push(keys::function_key(5));
    keys_.push(keys::kRollDown);
    keys_.push(keys::kDown);
    keys_.push(keys::kDown);
    keys_.push(keys::kReturn);
    EXPECT_EQ(zorlan::list_entries(0, chosen_), zorlan::kListUpdate);
    EXPECT_EQ(std::string(chosen_, 3), "E16");
    EXPECT_EQ(highlights, (std::vector<int>{0, 1, 1, 2, 2}));
}

// In monochrome the bar would be white under white text: the row's name cells are drawn
// in reverse video instead, and only the cursor row's.
TEST_F(List, TheMonochromeCursorRowIsInReverseVideo) {
    make_numbered_book(3);
    ASSERT_EQ(start({"-n"}), 0);
    std::vector<int> reversed;
    keys_.on_read = [&] {
        int row = 0;
        for (int i = 0; i < 15; ++i) {
            bool all = true;
            for (int column = 13; column < 13 + 24; ++column)
                all = all && (attribute_at(6 + i, column) & 0x04);
            if (all) row = row == 0 ? i + 1 : -1;  // -1: more than one row
        }
        reversed.push_back(row);
    };
    keys_.push(keys::function_key(3));
    keys_.push(keys::kDown);
    keys_.push(keys::kDown);
    keys_.push(keys::kReturn);
    EXPECT_EQ(zorlan::list_entries(0, chosen_), zorlan::kListSearch);
    EXPECT_EQ(std::string(chosen_, 3), "E03");
    EXPECT_EQ(reversed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(highlighted_row(), 0) << "no bar in the graphics";
}

TEST_F(List, CancelledChoiceClosesTheListAsEscDoes) {
    make_numbered_book(4);
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(3));
    keys_.push(keys::kDown);
    keys_.push(keys::function_key(1));
    std::memcpy(chosen_, "old", 3);
    EXPECT_EQ(zorlan::list_entries(0, chosen_), 0);
    EXPECT_EQ(std::string(chosen_, 3), "E01");
    EXPECT_EQ(platform::graphics().visual_page(), 0);
}

TEST_F(List, AnEmptyListShowsTheMessageAndKeepsTheName) {
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(3));
    keys_.push(keys::kReturn);  // no row to choose: a cancel
    std::memcpy(chosen_, "old", 3);
    EXPECT_EQ(zorlan::list_entries(0, chosen_), 0);
    EXPECT_EQ(text_at(24, 12, 60, keys_.snapshots[0]), "該当データ無し");
    EXPECT_EQ(std::string(chosen_, 3), "old");
}

TEST_F(List, SelectionFormListsOnlyMatchingEntriesAndTheConditionStays) {
    make_numbered_book(16);
    ASSERT_EQ(start(), 0);
    keys_.type("E1");
    for (int i = 0; i < 8; ++i)
        keys_.push(keys::kReturn);  // name, then the seven others
    keys_.push(keys::kEsc);         // leave the list
    EXPECT_EQ(zorlan::list_entries(1, chosen_), 0);
    // While the form was filled: the notice and the forms blanked for the condition.
    EXPECT_EQ(text_at(24, 12, 60, keys_.snapshots[0]), "選択項目を入力して下さい。");
    EXPECT_EQ(form_name(0, keys_.snapshots[0]), "");
    EXPECT_EQ(rows(keys_.snapshots.back()), "E10 E11 E12 E13 E14 E15 E16 - - - - - - - -");
    EXPECT_EQ(std::string(zorlan::run_state().buffers.selection_condition, 3),
              std::string("E1\0", 3));
    EXPECT_EQ(std::string(chosen_, 3), "E10");
    // The text screen came back as it was before the form.
    EXPECT_EQ(form_name(0), "E01");
    EXPECT_EQ(std::string(zorlan::run_state().buffers.current_entry, 3), "E01");

    // Browsing keeps the condition until the next list.
    zorlan::search_entries(zorlan::kSearchFirst, nullptr);
    EXPECT_EQ(form_name(0), "E10");
    keys_.push(keys::kEsc);
    zorlan::list_entries(0, chosen_);
    EXPECT_EQ(rows(keys_.snapshots.back()).substr(0, 3), "E01");
}

// In the retype style a typed condition is followed by the form's zero bytes, so it stays
// a prefix; a field left empty sets none.
TEST_F(List, SelectionFormInTheRetypeStyle) {
    make_numbered_book(16);
    ASSERT_EQ(start(), 0);
    zorlan::run_state().settings.input_mode = zorlan::kRetype;
    console_.input = "E1\r\r\r\r\r\r\r\r";
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::list_entries(1, chosen_), 0);
    EXPECT_EQ(rows(keys_.snapshots.back()), "E10 E11 E12 E13 E14 E15 E16 - - - - - - - -");
    EXPECT_EQ(std::string(zorlan::run_state().buffers.selection_condition, 24),
              std::string("E1") + std::string(22, '\0'));
    EXPECT_EQ(std::string(zorlan::run_state().buffers.selection_condition + 24, 16),
              std::string(16, '\0'));
}

TEST_F(List, ADatabaseErrorWhileTurningAPageEndsTheList) {
    make_numbered_book(16);
    ASSERT_EQ(start(), 0);
    keys_.push(keys::kRollDown);
    // The records: the engine holds the key file in memory.
    keys_.on_read = [&] { fs_.fail_reads_after("/book/ADDRESS.REC", 0); };
    EXPECT_EQ(zorlan::list_entries(0, chosen_), -1);
}

}  // namespace
