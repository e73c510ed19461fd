#include <cstring>
#include <string>

#include "db/scramble.h"
#include "platform/pc98/input_method.h"
#include "screen/colours.h"
#include "screen/key_bar.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/program.h"
#include "zorlan/run_failure.h"
#include "zorlan/run_settings.h"
#include "zorlan/run_state.h"
#include "zorlan/user_groups.h"
#include "zorlan/working_buffers.h"

namespace {

using zortest::EnvironmentBlock;
using zortest::ZorlanTest;
namespace env_at = zortest::env_at;

class StartUp : public ZorlanTest {
  protected:
    // Slot s of the active passwords as stored: group code, then the password padded to
    // 15 bytes and scrambled (byte i XOR i XOR the constant).
    static std::string expected_slot(char code, const std::string& password) {
        std::string slot(16, ' ');
        slot[0] = code;
        std::string padded = password + std::string(15 - password.size(), ' ');
        for (int i = 0; i < 15; ++i) {
            slot[static_cast<std::size_t>(1 + i)] = static_cast<char>(
                padded[static_cast<std::size_t>(i)] ^ i ^ zor::default_scramble_constant);
        }
        return slot;
    }
    static std::string slot(int s) {
        return std::string(zorlan::run_state().settings.active_passwords + 16 * s, 16);
    }
    static std::string key_label(int set, int key) {
        return std::string(zor::key_bar_labels + 40 * set + 4 * (key - 1), 4);
    }
};

TEST_F(StartUp, OptionGroupsAndPasswordsInAnyOrder) {
    struct Case {
        std::vector<std::string> args;
        bool passwords, mono, install;
        int count;
    };
    const Case cases[] = {
        {{}, false, false, false, 0},
        {{"pw", "/n", "-s"}, true, true, false, 1},
        {{"-"}, false, false, false, 0},
        {{"-xyzQ"}, false, false, false, 0},
        {{"-NS", "a", "b"}, true, true, false, 2},
        {{"/i", "x"}, false, false, true, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(start(c.args), 0);
        EXPECT_EQ(zorlan::run_state().settings.password_registration, c.passwords);
        EXPECT_EQ(zorlan::run_state().settings.monochrome, c.mono);
        EXPECT_EQ(zor::colours().monochrome, c.mono);
        EXPECT_EQ(zorlan::run_state().settings.integrity_install, c.install);
        EXPECT_EQ(zorlan::run_state().settings.password_count, c.count);
        EXPECT_EQ(key_label(zor::kKeyBarShift, 3), c.passwords ? "Pass" : "    ");
        zorlan::end_program();
    }
}

TEST_F(StartUp, PasswordsArePaddedAndScrambledIntoTheirSlots) {
    ASSERT_EQ(start({"abc", "abc   ", "0123456789ABCDEFGH"}), 0);
    EXPECT_EQ(slot(0), expected_slot(' ', "abc"));
    EXPECT_EQ(slot(1), slot(0));
    EXPECT_EQ(slot(2), expected_slot(' ', "0123456789ABCDE"));
    EXPECT_EQ(slot(3), std::string(16, ' '));
    EXPECT_EQ(zorlan::user_group(), ' ');
}

TEST_F(StartUp, PasswordsUnlockTheGroupsOfTheTable) {
    make_book({{"A"}});
    make_password_table({{'X', "first"}, {'Y', "second"}, {'Z', "third"}});
    ASSERT_EQ(start({"third", "nothing", "first"}), 0);
    EXPECT_EQ(slot(0), expected_slot('Z', "third"));
    EXPECT_EQ(slot(1), expected_slot(' ', "nothing"));
    EXPECT_EQ(slot(2), expected_slot('X', "first"));
    EXPECT_EQ(zorlan::user_group(), 'Z');
}

TEST_F(StartUp, NoTableOrAnUnmarkedSlotMeansNoGroups) {
    // A record file of 0 bytes, then one whose slot 1 is not marked with 16 spaces.
    ASSERT_EQ(start({"first"}), 0);
    EXPECT_EQ(zorlan::user_group(), ' ');
    zorlan::end_program();
    make_password_table({{'X', "first"}});
    fs_.write_file("/book/ADDRESS.REC",
                   std::string(16, '\0') + fs_.read_file("/book/ADDRESS.REC").substr(16));
    ASSERT_EQ(start({"first"}), 0);
    EXPECT_EQ(zorlan::user_group(), ' ');
}

TEST_F(StartUp, WorkDirectoryAndEditorFromTheEnvironment) {
    struct Case {
        const char* tmp;
        const char* temp;
        const char* work;
    };
    const Case cases[] = {
        {"C:\\TMP", nullptr, "C:\\TMP\\"},
        {"C:\\TMP\\", nullptr, "C:\\TMP\\"},
        {"/var/tmp/", nullptr, "/var/tmp/"},
        {nullptr, "D:\\T", "D:\\T\\"},
        {"A", "B", "A\\"},
        {nullptr, nullptr, ".\\"},
        {"表", nullptr, "表\\"},  // 95h 5Ch ends in a trail byte, not a separator
    };
    for (const Case& c : cases) {
        c.tmp ? env_.set("TMP", c.tmp) : env_.unset("TMP");
        c.temp ? env_.set("TEMP", c.temp) : env_.unset("TEMP");
        ASSERT_EQ(start(), 0);
        EXPECT_STREQ(zorlan::run_state().settings.work_directory, c.work);
        zorlan::end_program();
    }

    env_.unset("EDITOR");
    env_.unset("EDIT");
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "vi");
    zorlan::end_program();
    env_.set("EDIT", "edlin");
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "edlin");
    zorlan::end_program();
    env_.set("EDITOR", "nano");
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "nano");
    EXPECT_STREQ(zorlan::run_state().settings.program_directory, "/zor/");
}

TEST_F(StartUp, EnvironmentFileValuesWinOverTheEnvironment) {
    env_.set("TMP", "C:\\TMP");
    env_.set("EDITOR", "nano");
    EnvironmentBlock block;
    block.string(env_at::temp, "/work").string(env_at::editor, "mi").string(env_at::sever, "saver");
    block.number(env_at::time, 60).number(env_at::select, 1).number(env_at::inmode, 0);
    block.number(env_at::auto_, 1);
    block.string(env_at::name, "!X").string(env_at::adr1, "Tokyo").string(env_at::ets1, "e2");
    write_environment(block);
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.work_directory, "/work");  // taken unchanged
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "mi");
    EXPECT_STREQ(zorlan::run_state().settings.screen_saver, "saver");
    EXPECT_STREQ(zorlan::run_state().settings.data_directory, "/book/");
    EXPECT_STREQ(zorlan::run_state().settings.address_database, "/book/ADDRESS");
    EXPECT_STREQ(zorlan::run_state().settings.memo_database, "/book/ZORNOTE");
    EXPECT_EQ(zorlan::run_state().settings.idle_time, 60);
    EXPECT_EQ(zorlan::run_state().settings.frequently_used_all, zorlan::kAllEntries);
    EXPECT_EQ(zorlan::run_state().settings.input_mode, zorlan::kRetype);
    EXPECT_EQ(zorlan::run_state().settings.input_method, zorlan::kAutomatic);
    EXPECT_TRUE(zorlan::run_state().settings.environment_loaded);
    EXPECT_EQ(std::string(zorlan::run_state().buffers.standing_selection, 3),
              std::string("!X\0", 3));
    EXPECT_EQ(std::string(zorlan::run_state().buffers.standing_selection + 132, 5), "Tokyo");
    EXPECT_EQ(std::string(zorlan::run_state().buffers.standing_selection + 252, 2), "e2");
    EXPECT_EQ(std::string(zorlan::run_state().buffers.standing_selection + 72, 1),
              std::string(1, '\0'));
    EXPECT_EQ(key_label(zor::kKeyBarMainMenu, 9), "全件");
    EXPECT_EQ(key_label(zor::kKeyBarShift, 7), "書替");
    EXPECT_EQ(key_label(zor::kKeyBarShift, 8), "自動");
    // 自動 opens the input method, switches it on in the default mode, then off.
    EXPECT_TRUE(platform::input_method().is_open());
    EXPECT_FALSE(platform::input_method().is_on());
    EXPECT_EQ(platform::input_method().resume_mode(), platform::InputMethodKit::kDefault);
    zorlan::end_program();
    EXPECT_FALSE(platform::input_method().is_open());
}

TEST_F(StartUp, DefaultsWithoutValuesInTheEnvironmentFile) {
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(zorlan::run_state().settings.idle_time, 300);
    EXPECT_EQ(zorlan::run_state().settings.frequently_used_all, zorlan::kFrequentlyUsed);
    EXPECT_EQ(zorlan::run_state().settings.input_mode, zorlan::kOverwrite);
    EXPECT_EQ(zorlan::run_state().settings.input_method, zorlan::kManual);
    EXPECT_EQ(zorlan::run_state().settings.screen_saver[0], '\0');
    EXPECT_EQ(key_label(zor::kKeyBarMainMenu, 9), "常用");
    EXPECT_EQ(key_label(zor::kKeyBarShift, 7), "上書");
    EXPECT_EQ(key_label(zor::kKeyBarShift, 8), "手動");
    EXPECT_FALSE(platform::input_method().is_open());
}

TEST_F(StartUp, CurrentDirectoryFileWinsFieldByField) {
    EnvironmentBlock beside;
    beside.string(env_at::editor, "mi").string(env_at::sever, "saver").number(env_at::time, 60);
    beside.string(env_at::tel, "03");
    write_environment(beside);
    EnvironmentBlock here;  // dbms again; no editor, no time
    here.string(env_at::sever, "other").number(env_at::select, 1).string(env_at::fax, "06");
    write_environment(here, "/ZORLAN.SYS");
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "mi");
    EXPECT_STREQ(zorlan::run_state().settings.screen_saver, "other");
    EXPECT_EQ(zorlan::run_state().settings.idle_time, 60);
    EXPECT_EQ(zorlan::run_state().settings.frequently_used_all, zorlan::kAllEntries);
    EXPECT_EQ(std::string(zorlan::run_state().buffers.standing_selection + 24, 2), "03");
    EXPECT_EQ(std::string(zorlan::run_state().buffers.standing_selection + 40, 2), "06");
}

TEST_F(StartUp, EnvironmentFileOnlyInTheCurrentDirectory) {
    fs_.remove("/zor/ZORLAN.sys");
    EnvironmentBlock here;
    here.string(env_at::editor, "mi");
    write_environment(here, "/zorlan.SYS");
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "mi");
}

TEST_F(StartUp, NoUsableEnvironmentFileEndsWithMinusOne) {
    using ::testing::ExitedWithCode;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs_.remove("/zor/ZORLAN.sys");
    EXPECT_EXIT(start(), ExitedWithCode(255), "");
    // Present but empty, or read-only: absent as well.
    fs_.write_file("/zor/ZORLAN.sys", "");
    EXPECT_EXIT(start(), ExitedWithCode(255), "");
    write_environment(EnvironmentBlock());
    fs_.set_read_only("/zor/ZORLAN.sys", true);
    EXPECT_EXIT(start(), ExitedWithCode(255), "");
}

TEST_F(StartUp, AFailedStartReturnsOneAndShutsDownCleanly) {
    // The record file cannot be opened: no groups can be loaded.
    fs_.write_file("/book/ADDRESS.REC", "");
    fs_.set_read_only("/book/ADDRESS.REC", true);
    EXPECT_EQ(start(), 1);
    zorlan::end_program();
    zorlan::end_program();  // twice does no harm
    EXPECT_EQ(zorlan::run_state().buffers.work_record, nullptr);
    EXPECT_NE(console_.out.find("\033*"), std::string::npos);
}

TEST_F(StartUp, ShutdownLeavesAnInputMethodItNeverOpenedAsItWas) {
    // 自動 from the environment file, but start-up stops before the kit is opened; then a
    // full run shut down twice.  The user's own mode (3) must survive every shutdown.
    EnvironmentBlock block;
    block.number(env_at::auto_, 1);
    write_environment(block);
    constexpr int kUsersMode = 3;
    platform::input_method().set_mode(kUsersMode);
    fs_.write_file("/book/ADDRESS.REC", "");
    fs_.set_read_only("/book/ADDRESS.REC", true);
    ASSERT_EQ(start(), 1);
    zorlan::end_program();
    EXPECT_FALSE(platform::input_method().is_open());
    EXPECT_EQ(platform::input_method().mode(), kUsersMode);

    fs_.set_read_only("/book/ADDRESS.REC", false);
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(platform::input_method().is_open());
    zorlan::end_program();
    zorlan::end_program();
    EXPECT_FALSE(platform::input_method().is_open());
    EXPECT_EQ(platform::input_method().mode(), kUsersMode);
}

TEST_F(StartUp, FirstScreenShowsTheFirstTwoEntries) {
    make_book({{"Suzuki", "03-1111"}, {"Abe", "06-2222", "06-3333"}, {"Kato"}});
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(text_at(2, 29, 14), "住    所    録");
    EXPECT_EQ(text_at(2, 55, 22), "Ver 2.50   By Q.Harubo");
    EXPECT_EQ(text_at(4, 6, 8), "氏    名");
    EXPECT_EQ(text_at(14, 6, 8), "氏    名");
    EXPECT_EQ(form_name(0), "Abe");
    EXPECT_EQ(text_at(6, 16, 16), "06-2222");
    EXPECT_EQ(text_at(6, 48, 16), "06-3333");
    EXPECT_EQ(form_name(1), "Kato");
    EXPECT_EQ(text_at(25, 7, 4), "終了");
    EXPECT_EQ(text_at(25, 65, 4), "常用");
    EXPECT_EQ(attribute_at(4, 16), 0x81);  // field colour
    EXPECT_EQ(platform::graphics().mode(), 0x55);
    EXPECT_EQ(std::string(zorlan::run_state().buffers.current_entry, 3), "Abe");
    EXPECT_EQ(std::string(zorlan::run_state().buffers.following_entry, 4), "Kato");
}

TEST_F(StartUp, MonochromeScreen) {
    make_book({{"Abe"}});
    ASSERT_EQ(start({"-n"}), 0);
    EXPECT_EQ(attribute_at(4, 16), 0xE1);
    EXPECT_EQ(platform::graphics().palette(7), 0x0F0F0Fu);
}

TEST_F(StartUp, RefusedScreenModePrintsTheMessageAndGoesOn) {
    platform::graphics().refuse_mode(0x55);
    make_book({{"Abe"}});
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(form_name(0), "Abe");
}

TEST_F(StartUp, ShutdownLeavesGraphicsAndClearsTheConsole) {
    ASSERT_EQ(start(), 0);
    zorlan::end_program();
    EXPECT_EQ(platform::graphics().mode(), 0);
    EXPECT_EQ(console_.out.substr(console_.out.size() - 2), "\033*");
}

}  // namespace

TEST_F(StartUp, AnUnfinishedRebuildKeepsZorlanOffTheBook) {
    struct Case {
        const char* marker;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"/book/ADDRESS.BLD", "zorbat rebuild\njob -s\nend\n",
         "/book/ADDRESS の再編成が途中で止まっています。「zorbat -s」で完了させて下さい。\n"},
        {"/book/ADDRESS.INS", "zorbat rebuild\njob -@\nkey 72\nrecord 768\nend\n",
         "/book/ADDRESS のリカバリーが途中で止まっています。「zorbat -@」で完了させて下さい。\n"},
        {"/book/ADDRESS.INS", "not ours",
         "/book/ADDRESS.INS が読めません。途中で止まった再編成かリカバリーの印です。"
         "中を確かめて下さい。\n"},
    };
    make_book({{"A"}});
    fs_.remove("/book/ADDRESS.REC");  // one of the two files in the middle of its change
    for (const Case& c : cases) {
        fs_.write_file(c.marker, c.text);
        console_.err.clear();
        EXPECT_EQ(start(), -1) << c.marker;
        EXPECT_FALSE(fs_.file_exists("/book/ADDRESS.REC")) << "nothing of the book made anew";
        zorlan::end_program();
        EXPECT_EQ(zorlan::end_of_run(-1, 0), -1);
        EXPECT_EQ(console_.err, c.message);
        fs_.remove(c.marker);
        zorlan::reset_run();  // the next start is a new run
    }
}
