#include "zorlan/visibility.h"

#include <cstring>
#include <string>

#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/run_settings.h"
#include "zorlan/run_state.h"
#include "zorlan/working_buffers.h"

namespace {

using zortest::Entry;
using zortest::record_of;
using zortest::ZorlanTest;

class Visibility : public ZorlanTest {
  protected:
    Visibility() {
        zorlan::allocate_working_buffers();
        std::memset(zorlan::run_state().buffers.selection_condition, 0, 384);
        std::memset(zorlan::run_state().buffers.standing_selection, 0, 384);
        std::memset(zorlan::run_state().settings.active_passwords, ' ',
                    sizeof zorlan::run_state().settings.active_passwords);
    }
    ~Visibility() override { zorlan::free_working_buffers(); }

    // A condition record with one text at a field offset.
    static std::string condition(int offset, const std::string& text) {
        std::string c(384, '\0');
        c.replace(static_cast<std::size_t>(offset), text.size(), text);
        return c;
    }
};

TEST_F(Visibility, SwitchMarkAndGroupCode) {
    struct Case {
        std::int16_t view;
        char mark, group, user_group;
        bool visible;
    };
    const Case cases[] = {
        {zorlan::kFrequentlyUsed, ' ', ' ', ' ', true},
        {zorlan::kFrequentlyUsed, '0', ' ', ' ', true},
        {zorlan::kFrequentlyUsed, '1', ' ', ' ', false},
        {zorlan::kAllEntries, '1', ' ', ' ', true},
        {zorlan::kAllEntries, ' ', 'A', ' ', false},
        {zorlan::kAllEntries, ' ', 'A', 'A', true},
        {zorlan::kAllEntries, ' ', 'A', 'B', false},
        {zorlan::kAllEntries, ' ', ' ', 'B', true},
        {zorlan::kFrequentlyUsed, '1', 'A', 'A', false},
        {zorlan::kAllEntries, '1', 'A', 'A', true},
    };
    for (const Case& c : cases) {
        zorlan::run_state().settings.frequently_used_all = c.view;
        zorlan::run_state().settings.active_passwords[0] = c.user_group;
        Entry e{"Name"};
        e.mark = c.mark;
        e.group = c.group;
        EXPECT_EQ(zorlan::entry_visible(record_of(e).data()), c.visible)
            << c.view << " '" << c.mark << "' '" << c.group << "' '" << c.user_group << "'";
    }
}

TEST_F(Visibility, ConditionsPerFieldWithAndWithoutBang) {
    Entry e{"鈴木一郎", "03-1234-5678", "0467-11"};
    e.address = "東京都";
    std::string entry = record_of(e);
    entry.replace(56, 8, "100-0001");
    entry.replace(132, 3, "2nd");
    entry.replace(192, 4, "memo");
    entry.replace(252, 4, "more");
    struct Case {
        int offset;
        std::string text;
        bool excluded;
    };
    const Case cases[] = {
        {0, "", false},
        {0, "鈴", false},
        {0, "鈴木一郎", false},
        {0, "木", true},
        {0, "!", true},  // "!" alone excludes every entry
        {0, "!鈴", true},
        {0, "!木", false},
        {0, "鈴木一郎    ", false},  // blanks compare as stored
        {0, "鈴木一郎X", true},
        {24, "03", false},
        {24, "06", true},
        {24, "!03", true},
        {40, "0467", false},
        {56, "100", false},
        {56, "!200", false},
        {72, "東京", false},
        {72, "大阪", true},
        {132, "2nd", false},
        {192, "MEMO", true},  // case matters
        {252, "!more", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorlan::condition_excludes(condition(c.offset, c.text).data(), entry.data()),
                  c.excluded)
            << c.offset << " " << c.text;
    }
    // A condition that fills its whole field has no terminator and counts in full.
    std::string full = condition(24, "03-1234-5678    ");
    EXPECT_FALSE(zorlan::condition_excludes(full.data(), entry.data()));
    full[24 + 15] = 'x';
    EXPECT_TRUE(zorlan::condition_excludes(full.data(), entry.data()));
}

TEST_F(Visibility, SelectionFirstThenStandingSelectionWhileLoaded) {
    std::string entry = record_of({"Abe", "03"});
    std::memcpy(zorlan::run_state().buffers.standing_selection, condition(24, "06").data(), 384);
    zorlan::run_state().settings.environment_loaded = false;
    EXPECT_FALSE(zorlan::entry_excluded(entry.data()));
    zorlan::run_state().settings.environment_loaded = true;
    EXPECT_TRUE(zorlan::entry_excluded(entry.data()));
    std::memset(zorlan::run_state().buffers.standing_selection, 0, 384);
    std::memcpy(zorlan::run_state().buffers.selection_condition, condition(0, "!A").data(), 384);
    EXPECT_TRUE(zorlan::entry_excluded(entry.data()));
    std::memcpy(zorlan::run_state().buffers.selection_condition, condition(0, "Ab").data(), 384);
    EXPECT_FALSE(zorlan::entry_excluded(entry.data()));
}

}  // namespace
