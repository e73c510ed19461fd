// The password screen (SHIFT+f·3 with -s), the password change (SHIFT+f·9) and the ways a
// run gets its password, driven with scripted keys over the headless screen.  Slot 1 is
// compared byte for byte with bytes built from the tests' own layout of the table.
#include <cstring>
#include <string>
#include <vector>

#include "db/scramble.h"
#include "platform/os/environment.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/pc98_console.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/browse.h"
#include "zorlan/main_menu.h"
#include "zorlan/password_change.h"
#include "zorlan/password_screen.h"
#include "zorlan/program.h"
#include "zorlan/run_settings.h"
#include "zorlan/run_state.h"

namespace {

namespace keys = platform::keys;
using zortest::Entry;
using zortest::EnvironmentBlock;
using zortest::password_table_bytes;
using zortest::TableEntries;
using zortest::ZorlanTest;
namespace env_at = zortest::env_at;

constexpr char kFree = '\0';
const std::string kLocked(15, '*');

class Passwords : public ZorlanTest {
  protected:
    std::string slot1() { return fs_.read_file("/book/ADDRESS.REC").substr(0, 384); }
    // Row i of the table as the screen shows it: the group cell, "|", the password cell.
    static std::string row(int i, const platform::TextVram& vram = platform::text_vram()) {
        return text_at(6 + i, 28, 1, vram) + "|" + text_at(6 + i, 35, 15, vram);
    }
    static std::string message(const platform::TextVram& vram = platform::text_vram()) {
        return text_at(24, 12, 60, vram);
    }
    // The entry whose two cells carry the highlight on page 1, -1 when none or not both.
    static int highlighted() {
        int found = -1;
        for (int i = 0; i < 15; ++i) {
            // Inside the boxes: the group cell's X0 = 8 * 26, the password cell's 8 * 33.
            const int y = 16 * (5 + i) + 5;
            const bool group = platform::graphics().pixel(1, 8 * 26 + 4, y) == 4;
            const bool password = platform::graphics().pixel(1, 8 * 33 + 10, y) == 4;
            if (group != password) return -1;
            if (group) {
                if (found >= 0) return -1;
                found = i;
            }
        }
        return found;
    }
    // The 16 bytes of active password slot s.
    static std::string active_slot(int s) {
        return std::string(zorlan::run_state().settings.active_passwords + 16 * s, 16);
    }
    // Entry i of a table laid out by password_table_bytes.
    static std::string table_entry(const std::string& table, int i) {
        return table.substr(static_cast<std::size_t>(16 + 16 * i), 16);
    }
    // Keys that edit the entry under the cursor: RETURN, the group code, the password
    // (each ended with RETURN; nullptr: not asked).
    void edit(const char* code, const char* password = nullptr) {
        keys_.push(keys::kReturn);
        keys_.type(code);
        keys_.push(keys::kReturn);
        if (password != nullptr) {
            keys_.type(password);
            keys_.push(keys::kReturn);
        }
    }

    const TableEntries two_groups_{{'A', "alpha"}, {'B', "beta"}};
};

TEST_F(Passwords, WithoutAPasswordEveryUsedEntryIsLocked) {
    make_book({{"X"}});
    make_password_table(two_groups_);
    const std::string before = slot1();
    ASSERT_EQ(start({"-s"}), 0);
    std::vector<int> cursor;
    keys_.on_read = [&] { cursor.push_back(highlighted()); };
    keys_.push(keys::kReturn);  // on entry 2: a free entry opens its group cell ...
    keys_.push(keys::kReturn);  // ... left at once: nothing typed, it stays free
    keys_.push(keys::kUp);      // entries 0 and 1 are locked: the cursor stays
    keys_.push(keys::kEsc);
    fs_.start_recording();
    EXPECT_EQ(zorlan::edit_password_table(), 0);
    fs_.stop_recording();

    const platform::TextVram& shown = keys_.snapshots.front();
    EXPECT_EQ(text_at(2, 29, 18, shown), "パスワード更新画面");
    EXPECT_EQ(text_at(2, 55, 22, shown), "Ver 2.50   By Q.Harubo");
    EXPECT_EQ(text_at(5, 26, 4, shown), "Flag");
    EXPECT_EQ(text_at(5, 35, 15, shown), "Ｐａｓｓｗｅｄ");
    EXPECT_EQ(row(0, shown), "A|" + kLocked);
    EXPECT_EQ(row(1, shown), "B|" + kLocked);
    for (int i = 2; i < 15; ++i)
        EXPECT_EQ(row(i, shown), "|") << i;
    EXPECT_EQ(text_at(25, 7, 4, shown), "終了");
    EXPECT_EQ(text_at(25, 51, 4, shown), " Up");
    EXPECT_EQ(text_at(25, 58, 4, shown), "Down");
    EXPECT_EQ(cursor.front(), 2);
    EXPECT_EQ(cursor.back(), 2);

    // Left with ESC: the table goes back whole, in one write, although nothing changed,
    // and is on the disk.
    ASSERT_EQ(fs_.writes().size(), 1u);
    EXPECT_EQ(fs_.writes()[0].offset, 0u);
    EXPECT_EQ(fs_.writes()[0].bytes, before);
    EXPECT_EQ(slot1(), before);
    EXPECT_EQ(fs_.unsynced_writes("/book/ADDRESS.REC"), 0);
    EXPECT_EQ(platform::graphics().visual_page(), 0);
    EXPECT_EQ(form_name(0), "X");
}

TEST_F(Passwords, StartedWithEntry3sPasswordEntry3IsOpen) {
    TableEntries table;
    for (char c : std::string("ABCDEFG"))
        table.push_back({c, std::string("pw") + c});
    make_password_table(table);
    ASSERT_EQ(start({"-s", "pwD"}), 0);
    EXPECT_EQ(zorlan::user_group(), 'D');
    std::vector<int> cursor;
    keys_.on_read = [&] { cursor.push_back(highlighted()); };
    // Down skips the locked 4 to 6 to the free 7; up comes back to 3; up again finds no
    // open entry above 3 and stays; f·8, ROLL DOWN, f·7 and ROLL UP move as the arrows.
    for (std::uint16_t k : {keys::kDown, keys::kUp, keys::kUp, keys::function_key(8),
                            keys::kRollDown, keys::function_key(7), keys::kRollUp})
        keys_.push(k);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::edit_password_table(), 0);
    const platform::TextVram& shown = keys_.snapshots.front();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(row(i, shown),
                  std::string(1, "ABCDEFG"[i]) + "|" + (i == 3 ? "" : kLocked.c_str()))
            << i;
    EXPECT_EQ(cursor, (std::vector<int>{3, 7, 3, 3, 7, 8, 7, 3}));
}

TEST_F(Passwords, AllLockedPutsTheCursorOnTheLastEntryAndNothingOpens) {
    TableEntries table;
    for (int i = 0; i < 15; ++i)
        table.push_back({static_cast<char>('a' + i), "p" + std::to_string(i)});
    make_password_table(table);
    const std::string before = slot1();
    ASSERT_EQ(start({"-s", "p10"}), 0);
    std::vector<int> cursor;
    keys_.on_read = [&] { cursor.push_back(highlighted()); };
    // Only entry 10 is open: the locked entries below leave the cursor where it is.
    keys_.push(keys::kDown);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::edit_password_table(), 0);
    EXPECT_EQ(cursor, (std::vector<int>{10, 10}));
    zorlan::end_program();

    ASSERT_EQ(start({"-s"}), 0);
    cursor.clear();
    edit("Q", "new");  // RETURN on the locked entry 14 does nothing; the rest is ignored
    keys_.push(keys::kUp);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::edit_password_table(), 0);
    EXPECT_EQ(cursor.front(), 14);
    EXPECT_EQ(cursor.back(), 14);
    EXPECT_EQ(slot1(), before);
}

// Both input styles: a free entry gets a group code and a password, shown as asterisks
// while it is typed and never in clear.
TEST_F(Passwords, ANewGroupAndPasswordInBothInputStyles) {
    for (int style : {zorlan::kOverwrite, zorlan::kRetype}) {
        SCOPED_TRACE(style);
        fs_.remove("/book/ADDRESS.REC");
        make_password_table(two_groups_);
        write_environment(EnvironmentBlock().number(env_at::inmode, style));
        // The line input of the retype style is the PC-98 console's, fed by the keyboard.
        platform::pc98_console().reset();
        platform::ScopedConsole line_console(platform::pc98_console());
        ASSERT_EQ(start({"-s"}), 0);
        keys_.snapshots.clear();
        edit("C", "gamma9");
        keys_.push(keys::kEsc);
        EXPECT_EQ(zorlan::edit_password_table(), 0);
        EXPECT_EQ(slot1(), password_table_bytes({{'A', "alpha"}, {'B', "beta"}, {'C', "gamma9"}}));
        // The snapshot before the RETURN that ends the password shows six asterisks.
        const platform::TextVram& typed = keys_.snapshots[keys_.snapshots.size() - 2];
        EXPECT_EQ(row(2, typed), "C|******");
        for (const platform::TextVram& vram : keys_.snapshots) {
            for (int r = 1; r <= 25; ++r)
                EXPECT_EQ(text_at(r, 1, 80, vram).find("gam"), std::string::npos) << r;
        }
        zorlan::end_program();
    }
}

TEST_F(Passwords, ATakenGroupCodeAndATakenBeginningAreAskedAgain) {
    TableEntries table = two_groups_;
    table.resize(14, {kFree, ""});
    table.push_back({'Z', "zeta"});
    make_password_table(table);
    ASSERT_EQ(start({"-s"}), 0);
    edit("Z");  // the code of entry 14: refused like any other
    keys_.type("B");
    keys_.push(keys::kReturn);
    keys_.type("C");
    keys_.push(keys::kReturn);
    keys_.type("alp");  // entry 0's password begins with it
    keys_.push(keys::kReturn);
    keys_.type("zeta");  // the whole of entry 14's
    keys_.push(keys::kReturn);
    keys_.type("alphabet");  // longer than alpha: no other password begins with it
    keys_.push(keys::kReturn);
    keys_.push(keys::kEsc);
    std::vector<std::string> messages;
    keys_.on_read = [&] { messages.push_back(message()); };
    EXPECT_EQ(zorlan::edit_password_table(), 0);

    // Each key read: 0 the screen's RETURN; 1-2 "Z", RETURN; 3-4 "B", RETURN; 5-6 "C",
    // RETURN; 7-10 "alp", RETURN; 11-15 "zeta", RETURN; 16-24 "alphabet", RETURN; 25 ESC.
    // After each refusal the same field is asked again with the message standing.
    ASSERT_EQ(messages.size(), 26u);
    EXPECT_EQ(messages[2], "");
    EXPECT_EQ(messages[3], "パスワードグループ入力エラー");
    EXPECT_EQ(messages[5], "パスワードグループ入力エラー");
    EXPECT_EQ(messages[11], "パスワード重複入力エラー");
    EXPECT_EQ(messages[16], "パスワード重複入力エラー");
    EXPECT_EQ(messages[25], "パスワード重複入力エラー");
    TableEntries stored = table;
    stored[2] = {'C', "alphabet"};
    EXPECT_EQ(slot1(), password_table_bytes(stored));
}

TEST_F(Passwords, ASpaceFreesAnOpenEntryAndBlanksItsPassword) {
    make_password_table({{'A', "alpha"}, {'B', "beta"}, {'C', "gamma"}});
    ASSERT_EQ(start({"-s", "beta"}), 0);
    edit(" ");  // on entry 1, the first open one; no password is asked for a free entry
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::edit_password_table(), 0);
    EXPECT_EQ(slot1(), password_table_bytes({{'A', "alpha"}, {kFree, ""}, {'C', "gamma"}}));
    // Leaving the screen ran load_user_groups: the slot keeps the code it had.
    EXPECT_EQ(zorlan::user_group(), 'B');
}

TEST_F(Passwords, NothingTypedKeepsTheStoredPassword) {
    make_password_table(two_groups_);
    ASSERT_EQ(start({"-s", "beta"}), 0);
    edit("", "");   // on entry 1: RETURN for its code and for its password keeps both
    edit("E", "");  // a new code, and RETURN for the password keeps the old one
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::edit_password_table(), 0);
    EXPECT_EQ(slot1(), password_table_bytes({{'A', "alpha"}, {'E', "beta"}}));
}

TEST_F(Passwords, AMissingOrUnmarkedSlot1GivesAFreshTable) {
    const std::string fresh = password_table_bytes({});
    // No book yet: the record file is made empty by start-up.
    ASSERT_EQ(start({"-s"}), 0);
    ASSERT_EQ(fs_.read_file("/book/ADDRESS.REC"), "");
    keys_.push(keys::function_key(1));
    EXPECT_EQ(zorlan::edit_password_table(), 0);
    EXPECT_EQ(fs_.read_file("/book/ADDRESS.REC"), fresh);
    zorlan::end_program();

    // A book whose first entry left slot 1 as a gap of zero bytes.
    fs_.remove("/book/ADDRESS.REC");
    fs_.remove("/book/ADDRESS.KEY");
    make_book({{"A"}});
    const std::string book = fs_.read_file("/book/ADDRESS.REC");
    ASSERT_EQ(book.substr(0, 16), std::string(16, '\0'));
    ASSERT_EQ(start({"-s"}), 0);
    std::vector<std::string> rows;
    keys_.on_read = [&] { rows.push_back(row(0) + row(14)); };
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::edit_password_table(), 0);
    EXPECT_EQ(rows.front(), "||");
    EXPECT_EQ(fs_.read_file("/book/ADDRESS.REC"), fresh + book.substr(384));
}

TEST_F(Passwords, AWriteThatFailsEndsTheRun) {
    make_password_table(two_groups_);
    ASSERT_EQ(start({"-s"}), 0);
    const int handles = fs_.open_handles();
    fs_.fail_writes_after("/book/ADDRESS.REC", 0, platform::file_error::kNoSpace);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::edit_password_table(), -1);
    EXPECT_EQ(fs_.open_handles(), handles);
    fs_.fail_writes_after("/book/ADDRESS.REC", -1);
    // A table that cannot be flushed may be lost: the same.
    fs_.fail_syncs("/book/ADDRESS.REC", platform::file_error::kIo);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::edit_password_table(), -1);
    EXPECT_EQ(fs_.open_handles(), handles);
    fs_.fail_syncs("/book/ADDRESS.REC", platform::file_error::kNone);
    // Through the main menu the run ends.
    keys_.push(keys::shift_function_key(3), keys::kShift);
    keys_.push(keys::kEsc);
    fs_.fail_writes_after("/book/ADDRESS.REC", 0, platform::file_error::kIo);
    EXPECT_EQ(zorlan::run_main_menu(), -1);
}

TEST_F(Passwords, ThePasswordScreenIsOfferedOnlyWithOptionS) {
    make_password_table(two_groups_);
    ASSERT_EQ(start(), 0);
    bool opened = false;
    keys_.on_read = [&] { opened = opened || text_at(2, 29, 18) == "パスワード更新画面"; };
    keys_.push(keys::shift_function_key(3), keys::kShift);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_FALSE(opened);
    zorlan::end_program();

    ASSERT_EQ(start({"-s"}), 0);
    keys_.push(keys::shift_function_key(3), keys::kShift);
    keys_.push(keys::kEsc);  // leaves the password screen
    keys_.push(keys::kEsc);  // ends the menu
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(keys_.exhausted);
}

// A password typed in the screen unlocks its group on the next start, from the command
// line, from ZORLAN_PASSWORD and through the password change: all three give the entry's
// 15 stored bytes.
TEST_F(Passwords, ATypedPasswordUnlocksItsGroupThreeWays) {
    Entry secret{"B"};
    secret.group = 'C';
    make_book({{"A"}, secret});
    make_password_table(two_groups_);
    ASSERT_EQ(start({"-s"}), 0);
    EXPECT_EQ(form_name(0) + "/" + form_name(1), "A/");
    edit("C", "gamma");
    keys_.push(keys::kEsc);
    ASSERT_EQ(zorlan::edit_password_table(), 0);
    const std::string table = password_table_bytes({{'A', "alpha"}, {'B', "beta"}, {'C', "gamma"}});
    ASSERT_EQ(slot1(), table);
    // The screen gives no password to the run.
    EXPECT_EQ(zorlan::user_group(), ' ');
    zorlan::end_program();

    const std::string unlocked = table_entry(table, 2);
    ASSERT_EQ(start({"gamma"}), 0);
    EXPECT_EQ(active_slot(0), unlocked);
    EXPECT_EQ(form_name(0) + "/" + form_name(1), "A/B");
    zorlan::end_program();

    env_.set("ZORLAN_PASSWORD", "gamma");
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(active_slot(0), unlocked);
    EXPECT_EQ(form_name(0) + "/" + form_name(1), "A/B");
    EXPECT_EQ(env_.get("ZORLAN_PASSWORD"), std::nullopt);
    zorlan::end_program();

    ASSERT_EQ(start({"alpha", "beta"}), 0);
    keys_.type("gamma");
    keys_.push(keys::kReturn);
    keys_.snapshots.clear();
    EXPECT_EQ(zorlan::change_password(), 0);
    EXPECT_EQ(active_slot(0), unlocked);
    EXPECT_EQ(active_slot(1), std::string(16, ' '));
    EXPECT_EQ(zorlan::run_state().settings.password_count, 1);
    ASSERT_EQ(zorlan::search_entries(zorlan::kSearchFirst, nullptr), 0);
    EXPECT_EQ(form_name(0) + "/" + form_name(1), "A/B");
}

TEST_F(Passwords, ThePasswordChangeScreenAndAPasswordOfNoGroup) {
    Entry secret{"B"};
    secret.group = 'A';
    make_book({{"A"}, secret, {"C"}});
    make_password_table(two_groups_);
    ASSERT_EQ(start({"alpha"}), 0);
    EXPECT_EQ(form_name(0) + "/" + form_name(1), "A/B");
    // Through the main menu; ESC also takes what was typed.
    keys_.push(keys::shift_function_key(9), keys::kShift);
    keys_.type("nothing");
    keys_.push(keys::kEsc);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    // Key reads: 0 the menu's SHIFT+f·9, 1-7 "nothing", 8 ESC, 9 the menu's ESC.
    ASSERT_EQ(keys_.snapshots.size(), 10u);
    const platform::TextVram& asked = keys_.snapshots[1];
    EXPECT_EQ(text_at(2, 29, 14, asked), "住    所    録");
    EXPECT_EQ(text_at(10, 24, 14, asked), "パスワード変更");
    EXPECT_EQ(text_at(10, 40, 15, asked), "");
    EXPECT_EQ(text_at(4, 16, 24, asked), "");  // the pop-up hides the main screen
    EXPECT_EQ(text_at(10, 40, 15, keys_.snapshots[8]), "*******");
    // The entries shown stay until the next search, which finds only open entries.
    EXPECT_EQ(form_name(0) + "/" + form_name(1), "A/B");
    EXPECT_EQ(zorlan::user_group(), ' ');
    ASSERT_EQ(zorlan::search_entries(zorlan::kSearchFirst, nullptr), 0);
    EXPECT_EQ(form_name(0) + "/" + form_name(1), "A/C");
}

TEST_F(Passwords, ZorlanPasswordOnlyWithoutAPasswordArgumentAndNeverPassedOn) {
    make_password_table(two_groups_);
    env_.set("ZORLAN_PASSWORD", "beta");
    ASSERT_EQ(start({"-s", "alpha"}), 0);
    EXPECT_EQ(zorlan::user_group(), 'A');
    EXPECT_EQ(zorlan::run_state().settings.password_count, 1);
    EXPECT_EQ(env_.get("ZORLAN_PASSWORD"), std::nullopt);  // gone, although not used
    zorlan::end_program();

    env_.set("ZORLAN_PASSWORD", "beta");
    ASSERT_EQ(start({"-s"}), 0);
    EXPECT_EQ(zorlan::user_group(), 'B');
    EXPECT_EQ(zorlan::run_state().settings.password_count, 1);
}

TEST_F(Passwords, PasswordArgumentsAreErasedFromTheArgumentMemory) {
    char program[] = "zorlan", pass1[] = "alpha", option[] = "-s", pass2[] = "beta";
    char* argv[] = {program, pass1, option, pass2, nullptr};
    platform::keep_argument_memory(4, argv);
    ASSERT_EQ(zorlan::start_program(4, argv), 0);
    platform::keep_argument_memory(0, nullptr);
    EXPECT_EQ(std::string(program), "zorlan");
    EXPECT_EQ(std::string(option), "-s");
    EXPECT_EQ(std::string(pass1, sizeof pass1), std::string(sizeof pass1, '\0'));
    EXPECT_EQ(std::string(pass2, sizeof pass2), std::string(sizeof pass2, '\0'));
    EXPECT_EQ(zorlan::run_state().settings.password_count, 2);
    zorlan::end_program();
}

// What the user types as a password reaches no file and no console output in clear.
TEST_F(Passwords, ATypedPasswordIsWrittenNowhereInClear) {
    make_book({{"A"}});
    ASSERT_EQ(start({"-s"}), 0);
    edit("S", "sesame");
    keys_.push(keys::kEsc);
    ASSERT_EQ(zorlan::edit_password_table(), 0);
    keys_.type("sesame");
    keys_.push(keys::kReturn);
    ASSERT_EQ(zorlan::change_password(), 0);
    EXPECT_EQ(zorlan::user_group(), 'S');
    zorlan::end_program();
    for (const char* path : {"/book/ADDRESS.REC", "/book/ADDRESS.KEY", "/book/ZORNOTE.REC",
                             "/book/ZORNOTE.KEY", "/zor/ZORLAN.sys"})
        EXPECT_EQ(fs_.read_file(path).find("sesame"), std::string::npos) << path;
    EXPECT_EQ(console_.out.find("sesame"), std::string::npos);
    EXPECT_EQ(console_.err.find("sesame"), std::string::npos);
}

}  // namespace
