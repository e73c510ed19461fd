#include "zorlan/browse.h"

#include <cstring>
#include <string>

#include "platform/pc98/pc98_keys.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/program.h"
#include "zorlan/run_settings.h"
#include "zorlan/run_state.h"
#include "zorlan/working_buffers.h"

namespace {

namespace keys = platform::keys;
using zortest::Entry;
using zortest::ZorlanTest;

class Browse : public ZorlanTest {
  protected:
    // The two forms as "upper/lower".
    static std::string forms() { return form_name(0) + "/" + form_name(1); }
    static std::string message() { return text_at(24, 12, 60); }
    // Only entries whose telephone begins with text pass.
    static void select_tel(const char* text) {
        std::memset(zorlan::run_state().buffers.selection_condition, 0, 384);
        std::memcpy(zorlan::run_state().buffers.selection_condition + 24, text, std::strlen(text));
    }
};

TEST_F(Browse, NextAndBackAtBothEndsOfTheBook) {
    make_book({{"A"}, {"B"}, {"C"}});
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(forms(), "A/B");
    EXPECT_EQ(zorlan::show_following(), 0);
    EXPECT_EQ(forms(), "B/C");
    EXPECT_EQ(zorlan::show_following(), 0);
    EXPECT_EQ(forms(), "C/");
    EXPECT_EQ(message(), "");
    // At the end the following entry is blank: nothing is found and nothing moves.
    EXPECT_EQ(zorlan::show_following(), 0);
    EXPECT_EQ(forms(), "C/");
    EXPECT_EQ(message(), "該当データ無し");
    EXPECT_EQ(zorlan::show_preceding(), 0);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(forms(), "B/C");
    EXPECT_EQ(zorlan::show_preceding(), 0);
    EXPECT_EQ(forms(), "A/B");
    // Back on the first entry leaves the upper form empty.
    EXPECT_EQ(zorlan::show_preceding(), 0);
    EXPECT_EQ(forms(), "/A");
    EXPECT_EQ(zorlan::run_state().buffers.current_entry[0], ' ');
    EXPECT_EQ(zorlan::show_preceding(), 0);
    EXPECT_EQ(message(), "該当データ無し");
    EXPECT_EQ(forms(), "/A");
    EXPECT_EQ(zorlan::show_following(), 0);
    EXPECT_EQ(forms(), "A/B");
}

// A TAB or a control character stored in a value (from a file made elsewhere) shows as
// a blank inside its field; the labels beside it stay.
TEST_F(Browse, ControlCharactersInAValueStayInsideTheirField) {
    make_book({{"A\tB", "03\t" + std::string(13, '9') + "\t",
                "06\x1b"
                "1"}});
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(form_name(0), "A B");
    EXPECT_EQ(text_at(6, 16, 16), "03 " + std::string(13, '9'));
    EXPECT_EQ(text_at(6, 36, 10), "Ｆａｘ番号");
    EXPECT_EQ(text_at(6, 48, 16), "06 1");
}

TEST_F(Browse, HiddenAndExcludedEntriesAreSteppedOver) {
    Entry b{"B"}, c{"C"};
    b.mark = '1';
    c.group = 'X';
    make_book({{"A"}, b, c, {"D"}, {"E", "06"}, {"F"}});
    ASSERT_EQ(start(), 0);
    select_tel("!06");
    EXPECT_EQ(forms(), "A/D");
    zorlan::show_following();
    EXPECT_EQ(forms(), "D/F");
    zorlan::show_following();
    EXPECT_EQ(forms(), "F/");
    zorlan::show_preceding();
    EXPECT_EQ(forms(), "D/F");
    zorlan::show_preceding();
    EXPECT_EQ(forms(), "A/D");
    zorlan::show_preceding();
    EXPECT_EQ(forms(), "/A");

    // The 全件 view shows the marked entry; the group stays hidden without its password.
    zorlan::run_state().settings.frequently_used_all = zorlan::kAllEntries;
    EXPECT_EQ(zorlan::search_entries(zorlan::kSearchFirst, nullptr), 0);
    EXPECT_EQ(forms(), "A/B");
    zorlan::show_following();
    EXPECT_EQ(forms(), "B/D");
}

TEST_F(Browse, ExcludedEntriesAtTheEndAreNeverShown) {
    make_book({{"A", "03"}, {"B", "03"}, {"Y", "06"}, {"Z", "06"}});
    ASSERT_EQ(start(), 0);
    select_tel("03");
    EXPECT_EQ(zorlan::search_entries(zorlan::kSearchFirst, nullptr), 0);
    EXPECT_EQ(forms(), "A/B");
    zorlan::show_following();
    EXPECT_EQ(forms(), "B/");
    zorlan::show_following();
    EXPECT_EQ(forms(), "B/");
    EXPECT_EQ(message(), "該当データ無し");
}

TEST_F(Browse, AGroupEntryIsShownOnlyWithItsPassword) {
    Entry secret{"B"};
    secret.group = 'G';
    make_book({{"A"}, secret, {"C"}});
    make_password_table({{'G', "pw"}});
    ASSERT_EQ(start({"pw"}), 0);
    EXPECT_EQ(forms(), "A/B");
    zorlan::end_program();
    ASSERT_EQ(start({"other"}), 0);
    EXPECT_EQ(forms(), "A/C");
}

TEST_F(Browse, SearchByATypedPrefixInTheOverwriteStyle) {
    make_book({{"Abe"}, {"Kato"}, {"Kimura"}, {"鈴木"}, {"鈴村"}});
    ASSERT_EQ(start(), 0);
    struct Case {
        const char* typed;
        const char* forms;
        const char* message;
    };
    const Case cases[] = {
        {"Ki", "Kimura/鈴村", ""},  // 鈴村 (97E9 91BA) sorts before 鈴木 (97E9 96D8)
        {"鈴", "鈴木/", ""},        // a key scan finds the first match in file order
        {"", "Abe/Kato", ""},       // Return at once: the first entry
        {"Zz", "Abe/Kato", "該当データ無し"},
    };
    for (const Case& c : cases) {
        keys_.type(c.typed);
        keys_.push(keys::kReturn);
        EXPECT_EQ(zorlan::search_entries(zorlan::kSearchAsk, nullptr), 0) << c.typed;
        EXPECT_EQ(forms(), c.forms) << c.typed;
        EXPECT_EQ(message(), c.message) << c.typed;
        EXPECT_EQ(std::string(zorlan::run_state().buffers.search_name), c.typed);
        EXPECT_EQ(text_at(23, 12, 40), "");  // the prompt line is blank again
    }
    // The label stood on the prompt line while the name was typed; ESC searches too.
    keys_.type("Ka");
    keys_.push(keys::kEsc);
    zorlan::search_entries(zorlan::kSearchAsk, nullptr);
    EXPECT_EQ(text_at(23, 12, 16, keys_.snapshots.back()), "検索対象氏名  Ka");
    EXPECT_EQ(forms(), "Kato/Kimura");
}

TEST_F(Browse, SearchInTheRetypeStyleWithTheInputMethodAroundTheName) {
    make_book({{"Abe"}, {"Kato"}, {"Kimura"}});
    zortest::EnvironmentBlock block;
    block.number(zortest::env_at::inmode, 0).number(zortest::env_at::auto_, 1);
    write_environment(block);
    ASSERT_EQ(start(), 0);
    console_.input = "Kim\r";
    EXPECT_EQ(zorlan::search_entries(zorlan::kSearchAsk, nullptr), 0);
    EXPECT_EQ(forms(), "Kimura/");
    EXPECT_NE(console_.out.find("\033[23;26H"), std::string::npos);
    EXPECT_FALSE(platform::input_method().is_on());

    // In the overwrite style the input method is on while the name is typed.
    zorlan::run_state().settings.input_mode = zorlan::kOverwrite;
    keys_.type("A");
    keys_.push(keys::kReturn);
    zorlan::search_entries(zorlan::kSearchAsk, nullptr);
    EXPECT_TRUE(keys_.method_on.back());
    EXPECT_FALSE(platform::input_method().is_on());
}

TEST_F(Browse, ANameFromTheListIsLookedUpExactly) {
    make_book({{"Ka"}, {"Kato"}, {"Kimura"}});
    ASSERT_EQ(start(), 0);
    std::string name = "Kato" + std::string(20, ' ');
    EXPECT_EQ(zorlan::search_entries(zorlan::kSearchName, name.data()), 0);
    EXPECT_EQ(forms(), "Kato/Kimura");
}

TEST_F(Browse, ADatabaseErrorEndsTheOperationWithMinusOne) {
    make_book({{"A"}, {"B"}, {"C"}});
    ASSERT_EQ(start(), 0);
    fs_.fail_reads_after("/book/ADDRESS.REC", 0);  // the records: the key file is in memory
    EXPECT_EQ(zorlan::show_following(), -1);
    EXPECT_EQ(zorlan::show_preceding(), -1);
    EXPECT_EQ(zorlan::search_entries(zorlan::kSearchFirst, nullptr), -1);
}

}  // namespace
