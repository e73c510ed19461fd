#include "zorlan/main_menu.h"

#include <string>

#include "platform/pc98/graphics.h"
#include "platform/pc98/input_method.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/testing/fake_processes.h"
#include "screen/key_bar.h"
#include "tests/support/support.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/program.h"
#include "zorlan/run_settings.h"
#include "zorlan/run_state.h"

namespace {

namespace keys = platform::keys;
using zortest::EnvironmentBlock;
using zortest::ZorlanTest;
namespace env_at = zortest::env_at;

class MainMenu : public ZorlanTest {
  protected:
    static std::string forms() { return form_name(0) + "/" + form_name(1); }
    std::string time_now() {
        platform::LocalTime t = clock_.now();
        char s[16];
        std::snprintf(s, sizeof s, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        return s;
    }
    // The screen saver's start times.
    void with_screen_saver(int idle_time = 99) {
        EnvironmentBlock block;
        block.string(env_at::sever, "saver").number(env_at::time, idle_time);
        write_environment(block);
        processes_.on_start = [this](const platform::RecordingProcesses::Start&) {
            saver_starts.push_back(time_now());
            saver_mode.push_back(platform::graphics().mode());
            return 0;
        };
    }
    std::vector<std::string> saver_starts;
    std::vector<int> saver_mode;
};

TEST_F(MainMenu, EscAndF1EndTheMenu) {
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(1));
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_FALSE(keys_.exhausted);
    EXPECT_EQ(keys_.initialised, 1);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_FALSE(keys_.exhausted);
}

TEST_F(MainMenu, KeyBarFollowsTheShiftKeyAlone) {
    ASSERT_EQ(start({"-s"}), 0);
    keys_.idle(1, 10, keys::kShift);
    keys_.idle(1, 10, keys::kShift | keys::kCaps);
    keys_.idle(1, 10, 0);
    zorlan::run_main_menu();
    ASSERT_GE(keys_.polls.size(), 4u);
    const platform::TextVram& shifted = keys_.polls[1];
    EXPECT_EQ(text_at(25, 7, 4, shifted), "");
    EXPECT_EQ(text_at(25, 14, 4, shifted), "メモ");
    EXPECT_EQ(text_at(25, 21, 4, shifted), "Pass");
    EXPECT_EQ(text_at(25, 28, 4, shifted), "M.FL");
    EXPECT_EQ(text_at(25, 35, 4, shifted), "Macr");
    EXPECT_EQ(text_at(25, 44, 4, shifted), "定義");
    EXPECT_EQ(text_at(25, 51, 4, shifted), "上書");
    EXPECT_EQ(text_at(25, 58, 4, shifted), "手動");
    EXPECT_EQ(text_at(25, 72, 4, shifted), "選択");
    EXPECT_EQ(text_at(25, 7, 4, keys_.polls[2]), "終了");  // SHIFT with CAPS
    EXPECT_EQ(text_at(25, 7, 4, keys_.polls[3]), "終了");
}

// SHIFT let go while the editor (or zorbat -m) ran: the main menu's bar is back before the
// next key, not only once one comes.
TEST_F(MainMenu, TheBarComesBackAfterAChildWithShiftLetGo) {
    ASSERT_EQ(start(), 0);
    processes_.on_start = [this](const platform::RecordingProcesses::Start&) {
        keys_.set_shift(0);
        return 0;
    };
    for (const int key : {4, 5, 6}) {
        keys_.polls.clear();
        keys_.push(keys::shift_function_key(key), keys::kShift);
        keys_.push(keys::kEsc);
        zorlan::run_main_menu();
        ASSERT_GE(keys_.polls.size(), 2u) << key;
        EXPECT_EQ(text_at(25, 7, 4, keys_.polls[1]), "終了") << key;  // at the poll after it
    }
    EXPECT_EQ(processes_.starts.size(), 3u);
}

TEST_F(MainMenu, NextBackAndTheFrequentlyUsedSwitch) {
    zortest::Entry marked{"B"};
    marked.mark = '1';
    make_book({{"A"}, marked, {"C"}, {"D"}});
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(forms(), "A/C");
    keys_.push(keys::function_key(8));
    keys_.push(keys::kRollDown);
    keys_.push(keys::function_key(9));
    keys_.push(keys::kRollDown);
    keys_.push(keys::function_key(9));
    keys_.push(keys::function_key(7));
    zorlan::run_main_menu();
    // Each key's effect shows at the next key; a label at the pass after it.
    EXPECT_EQ(forms(), "/A");
    ASSERT_EQ(keys_.snapshots.size(), 7u);
    EXPECT_EQ(form_name(0, keys_.snapshots[1]), "C");
    EXPECT_EQ(form_name(0, keys_.snapshots[2]), "D");
    EXPECT_EQ(form_name(0, keys_.snapshots[3]) + "/" + form_name(1, keys_.snapshots[3]), "A/B");
    EXPECT_EQ(text_at(25, 65, 4, keys_.snapshots[4]), "全件");
    EXPECT_EQ(form_name(0, keys_.snapshots[4]), "B");
    EXPECT_EQ(form_name(0, keys_.snapshots[5]) + "/" + form_name(1, keys_.snapshots[5]), "A/C");
    EXPECT_EQ(text_at(25, 65, 4), "常用");
}

TEST_F(MainMenu, ShiftF7AndF8FlipTheirSwitchesAndLabels) {
    ASSERT_EQ(start(), 0);
    keys_.push(keys::shift_function_key(7));
    keys_.push(keys::shift_function_key(8));
    keys_.idle(1, 10, keys::kShift);
    keys_.idle(1, 10, 0);
    zorlan::run_main_menu();
    EXPECT_EQ(zorlan::run_state().settings.input_mode, zorlan::kRetype);
    EXPECT_EQ(zorlan::run_state().settings.input_method, zorlan::kAutomatic);
    EXPECT_TRUE(platform::input_method().is_open());
    EXPECT_FALSE(platform::input_method().is_on());
    const platform::TextVram& shifted = keys_.polls[keys_.polls.size() - 2];
    EXPECT_EQ(text_at(25, 51, 4, shifted), "書替");
    EXPECT_EQ(text_at(25, 58, 4, shifted), "自動");

    keys_.push(keys::shift_function_key(8));
    zorlan::run_main_menu();
    EXPECT_EQ(zorlan::run_state().settings.input_method, zorlan::kManual);
    EXPECT_FALSE(platform::input_method().is_open());
    EXPECT_EQ(std::string(zor::key_bar_labels + 80 + 28, 4), "手動");
}

// The terminal shows a frame when the keyboard is polled, so a flipped label must be on
// the bar by the poll that follows its key, not one pass later.
TEST_F(MainMenu, AFlippedLabelIsOnTheBarAtTheNextPoll) {
    ASSERT_EQ(start(), 0);
    struct Case {
        std::uint16_t key;
        std::uint8_t shift;
        int column;
        const char* label;
    };
    const Case cases[] = {
        {keys::function_key(9), 0, 65, "全件"},
        {keys::shift_function_key(7), keys::kShift, 51, "書替"},
        {keys::shift_function_key(8), keys::kShift, 58, "自動"},
    };
    for (const Case& c : cases) {
        keys_.polls.clear();
        keys_.push(c.key, c.shift);
        keys_.idle(1, 10, c.shift);
        zorlan::run_main_menu();
        ASSERT_GE(keys_.polls.size(), 2u);
        EXPECT_EQ(text_at(25, c.column, 4, keys_.polls[1]), c.label) << std::hex << c.key;
    }
}

TEST_F(MainMenu, PassWithoutOptionSAndUnbuiltOperationsDoNothing) {
    make_book({{"A"}, {"B"}});
    ASSERT_EQ(start(), 0);
    for (int key : {keys::shift_function_key(3), keys::shift_function_key(9)}) {
        keys_.push(static_cast<std::uint16_t>(key));
    }
    const platform::TextVram before = platform::text_vram();
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_EQ(platform::text_vram().characters, before.characters);
    EXPECT_TRUE(processes_.starts.empty());
}

TEST_F(MainMenu, ListResultLeadsToSearchOfTheChosenName) {
    make_book({{"A"}, {"B"}, {"C"}, {"D"}});
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(10));
    keys_.push(keys::function_key(3));
    keys_.push(keys::kDown);
    keys_.push(keys::kDown);
    keys_.push(keys::kReturn);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_EQ(forms(), "C/D");
    // ESC in the list makes the first row current.
    keys_.push(keys::function_key(8));
    keys_.push(keys::function_key(10));
    keys_.push(keys::kEsc);
    zorlan::run_main_menu();
    EXPECT_EQ(forms(), "A/B");
}

TEST_F(MainMenu, ADatabaseErrorEndsTheMenuWithMinusOne) {
    make_book({{"A"}, {"B"}, {"C"}});
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(8));
    fs_.fail_reads_after("/book/ADDRESS.REC", 0);  // the records: the key file is in memory
    EXPECT_EQ(zorlan::run_main_menu(), -1);
    EXPECT_FALSE(keys_.exhausted);
}

TEST_F(MainMenu, ScreenSaverAfterTheIdleTimeFromTheFirstIdlePass) {
    with_screen_saver();
    make_book({{"A"}, {"B"}, {"C"}});
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(8));  // a command at 12:00:00
    keys_.idle(100, 1000);
    keys_.type("abc");                        // letters do not restart the measurement
    keys_.push(keys::shift_function_key(7));  // nor does SHIFT+f·7
    keys_.idle(300, 1000);
    zorlan::run_main_menu();
    // The first idle pass is at 12:00:01.
    ASSERT_EQ(saver_starts, (std::vector<std::string>{"12:05:01"}));
    EXPECT_EQ(saver_mode[0], 0);  // the console's own text screen while it runs
    EXPECT_EQ(processes_.starts[0].program, "saver");
    EXPECT_EQ(processes_.starts[0].argv, (std::vector<std::string>{"saver"}));
    EXPECT_EQ(processes_.starts[0].search, platform::Search::path);
    // Afterwards the main screen is drawn again from the first entry.
    EXPECT_EQ(platform::graphics().mode(), 0x55);
    EXPECT_EQ(forms(), "A/B");
    EXPECT_EQ(text_at(2, 29, 14), "住    所    録");
    EXPECT_EQ(text_at(25, 7, 4), "終了");
}

// The screen after the screen saver is the first screen again, every box of it: the
// prompt line's and the category fields' too.
TEST_F(MainMenu, AfterTheScreenSaverTheWholeMainScreenIsBack) {
    with_screen_saver(5);
    make_book({{"A"}, {"B"}, {"C"}});
    ASSERT_EQ(start(), 0);
    const platform::TextVram text = platform::text_vram();
    const std::vector<std::uint8_t> page(platform::graphics().page_data(0),
                                         platform::graphics().page_data(0) + 640 * 400);
    processes_.on_start = [](const platform::RecordingProcesses::Start&) {
        // The saver draws over everything.
        platform::text_vram().clear();
        platform::graphics().set_mode(0x55);
        platform::graphics().set_active_page(0);
        platform::graphics().clear_screen();
        return 0;
    };
    keys_.idle(6, 1000);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    ASSERT_EQ(processes_.starts.size(), 1u);
    EXPECT_TRUE(platform::text_vram().characters == text.characters);
    EXPECT_TRUE(platform::text_vram().attributes == text.attributes);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), platform::graphics().page_data(0)));
}

// Between passes the menu sleeps until something is due: the pass that starts the idle
// measurement comes at once, then the poll may wait for the rest of the idle time, or up
// to midnight when that comes first; without a screen saver nothing is due.
TEST_F(MainMenu, TheIdleMenuSleepsUntilTheScreenSaverIsDue) {
    with_screen_saver(300);
    ASSERT_EQ(start(), 0);
    keys_.idle(3, 150000);  // each idle pass 150 s after the one before
    keys_.push(keys::kRollDown);
    keys_.idle(1, 1000);
    keys_.push(keys::kEsc);
    zorlan::run_main_menu();
    EXPECT_EQ(saver_starts, (std::vector<std::string>{"12:07:30"}));
    // 12:00:00 starts the measurement at 12:02:30; after the saver it starts again.
    EXPECT_EQ(keys_.waits, (std::vector<int>{0, 300000, 150000, 0, 0, 300000}));

    keys_.waits.clear();
    clock_.set_time_of_day(23, 58, 0);
    keys_.idle(2, 1000);
    keys_.push(keys::kEsc);
    zorlan::run_main_menu();
    EXPECT_EQ(keys_.waits, (std::vector<int>{0, 119000, 118000}));

    write_environment(EnvironmentBlock());  // no screen saver
    zorlan::end_program();
    ASSERT_EQ(start(), 0);
    keys_.waits.clear();
    keys_.idle(2, 1000);
    keys_.push(keys::kEsc);
    zorlan::run_main_menu();
    EXPECT_EQ(keys_.waits, (std::vector<int>{-1, -1, -1}));
}

TEST_F(MainMenu, CommandKeysRestartTheIdleMeasurement) {
    with_screen_saver();
    ASSERT_EQ(start(), 0);
    // RETURN; SHIFT+f·3, a command although there is no password screen without -s.
    for (int key : {keys::kReturn, keys::shift_function_key(3)}) {
        clock_.set_time_of_day(12, 0, 0);
        saver_starts.clear();
        keys_.idle(100, 1000);
        keys_.push(static_cast<std::uint16_t>(key));  // at 12:01:40
        keys_.idle(400, 1000);
        zorlan::run_main_menu();
        ASSERT_FALSE(saver_starts.empty()) << std::hex << key;
        EXPECT_EQ(saver_starts[0], "12:06:41") << std::hex << key;
    }
}

TEST_F(MainMenu, TheClockPassingMidnightStartsTheSaverAtOnce) {
    with_screen_saver();
    clock_.set_time_of_day(23, 59, 58);
    ASSERT_EQ(start(), 0);
    keys_.idle(3, 1000);
    zorlan::run_main_menu();
    EXPECT_EQ(saver_starts, (std::vector<std::string>{"00:00:00"}));
}

TEST_F(MainMenu, IdleTimeFromTheEnvironmentFileAndNoSaverConfigured) {
    with_screen_saver(10);
    ASSERT_EQ(start(), 0);
    keys_.idle(25, 1000);
    zorlan::run_main_menu();
    EXPECT_EQ(saver_starts, (std::vector<std::string>{"12:00:11", "12:00:22"}));

    write_environment(EnvironmentBlock());
    zorlan::end_program();
    ASSERT_EQ(start(), 0);
    keys_.idle(400, 1000);
    zorlan::run_main_menu();
    EXPECT_EQ(saver_starts.size(), 2u);
}

TEST_F(MainMenu, ToolsStartTheirProgramsAndTheScreenComesBack) {
    make_book({{"A"}, {"B"}});
    env_.set("EDITOR", "vi");
    ASSERT_EQ(start(), 0);
    std::vector<int> visual_pages;
    processes_.on_start = [&](const platform::RecordingProcesses::Start&) {
        visual_pages.push_back(platform::graphics().visual_page());
        platform::text_vram().clear();  // the child draws over the screen
        return 0;
    };
    const platform::TextVram before = platform::text_vram();
    keys_.push(keys::shift_function_key(6));
    keys_.push(keys::shift_function_key(5));
    keys_.push(keys::shift_function_key(4));
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    ASSERT_EQ(processes_.starts.size(), 3u);
    EXPECT_EQ(processes_.starts[0].program, "vi");
    EXPECT_EQ(processes_.starts[0].argv, (std::vector<std::string>{"vi", "/zor/ADDRESS.DEF"}));
    EXPECT_EQ(processes_.starts[0].search, platform::Search::path);
    EXPECT_EQ(processes_.starts[1].program, "/zor/zorbat.exe");
    EXPECT_EQ(processes_.starts[1].argv, (std::vector<std::string>{"/zor/zorbat.exe", "-m"}));
    EXPECT_EQ(processes_.starts[1].search, platform::Search::own_directory_then_path);
    EXPECT_EQ(processes_.starts[2].argv, (std::vector<std::string>{"vi", "/zor/ZORLAN.MAC"}));
    EXPECT_EQ(visual_pages, (std::vector<int>{1, 1, 1}));
    EXPECT_NE(console_.out.find("\n\n\n\n\n\n\n\n\n\n\t\tJust Moment Please .....\n"),
              std::string::npos);
    EXPECT_EQ(platform::text_vram().characters, before.characters);
    EXPECT_EQ(platform::text_vram().attributes, before.attributes);
    EXPECT_EQ(platform::graphics().visual_page(), 0);
}

// An editor setting with options is split into words (blanks separate, quotes group);
// no shell sees it, so shell characters in it are plain bytes of a word.
TEST_F(MainMenu, AnEditorWithOptionsGetsThemAsWords) {
    struct Case {
        const char* editor;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"emacs -nw", {"emacs", "-nw"}},
        {"code --wait", {"code", "--wait"}},
        {"  vi   -n ", {"vi", "-n"}},
        {"'/opt/my editor/ed' -x", {"/opt/my editor/ed", "-x"}},
        {"\"ed it\" 'a b' c\"d e\"f", {"ed it", "a b", "cd ef"}},
        {"vi;rm -rf x $(id)", {"vi;rm", "-rf", "x", "$(id)"}},
    };
    make_book({{"A"}});
    for (const Case& c : cases) {
        env_.set("EDITOR", c.editor);
        ASSERT_EQ(start(), 0);
        processes_.starts.clear();
        keys_.push(keys::shift_function_key(6));
        keys_.push(keys::shift_function_key(4));
        keys_.push(keys::kEsc);
        EXPECT_EQ(zorlan::run_main_menu(), 0);
        ASSERT_EQ(processes_.starts.size(), 2u) << c.editor;
        std::vector<std::string> def = c.words, mac = c.words;
        def.push_back("/zor/ADDRESS.DEF");
        mac.push_back("/zor/ZORLAN.MAC");
        EXPECT_EQ(processes_.starts[0].program, c.words[0]);
        EXPECT_EQ(processes_.starts[0].argv, def) << c.editor;
        EXPECT_EQ(processes_.starts[1].argv, mac) << c.editor;
        zorlan::end_program();
    }
    // A setting of blanks names no program: nothing starts, the screen comes back.
    env_.set("EDITOR", "   ");
    ASSERT_EQ(start(), 0);
    processes_.starts.clear();
    keys_.push(keys::shift_function_key(6));
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_TRUE(processes_.starts.empty());
}

TEST_F(MainMenu, AToolThatCannotStartLeavesTheScreenAsItWas) {
    make_book({{"A"}});
    ASSERT_EQ(start(), 0);
    processes_.exit_code = -1;
    const platform::TextVram before = platform::text_vram();
    keys_.push(keys::shift_function_key(6));
    zorlan::run_main_menu();
    EXPECT_EQ(processes_.starts.size(), 1u);
    EXPECT_EQ(platform::text_vram().characters, before.characters);
}

// The editor "vi" found through PATH is a small script that records its arguments.
TEST_F(MainMenu, TheEditorIsARealChildFoundThroughPath) {
    zortest::TempDir dir;
    const std::string record = dir.file("args");
    zortest::write_file(dir.file("vi"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n");
    zortest::make_executable(dir.file("vi"));
    env_.set("PATH", "/nonexistent:" + dir.path());
    env_.unset("EDITOR");
    env_.unset("EDIT");
    make_book({{"A"}, {"B"}});
    ASSERT_EQ(start(), 0);
    const platform::TextVram before = platform::text_vram();
    platform::ProcessRunner* recording = platform::install_processes(nullptr);
    keys_.push(keys::shift_function_key(6));
    zorlan::run_main_menu();
    platform::install_processes(recording);
    EXPECT_EQ(zortest::read_file(record), "/zor/ADDRESS.DEF\n");
    EXPECT_EQ(platform::text_vram().characters, before.characters);
    EXPECT_EQ(forms(), "A/B");
}

}  // namespace
