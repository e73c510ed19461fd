// zorlan in a real terminal, where only a terminal shows it: the one line of a run that
// cannot go on, the size and the kind of the terminal, the keys a user relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "tests/support/support.h"
#include "tests/zorlan/tmux_zorlan.h"
#include "tests/zorlan/zorlan_fixture.h"

namespace {

constexpr const char* kRecover = "zorbat -x で調べ、zorbat -r で修復して下さい。";

class Terminal : public zortest::TmuxZorlan {
  protected:
    // The line zorlan ends with, on the terminal after the screen is given back.
    bool ends_with_line(const std::string& line) {
        const std::string exit = exit_line();
        const std::string pane = joined_screen();
        EXPECT_EQ(exit, "exit=255\n");
        return pane.find(zortest::utf8(line)) != std::string::npos;
    }
    // A command prefix that runs zorlan as a user who may not write what is read-only
    // (root may write any file): the directory is given to that user first.
    std::string unprivileged() {
        if (!zortest::is_superuser()) return "";
        constexpr unsigned kNobody = 65534;
        for (const char* name : {"", "ZORLAN.SYS", "ADDRESS.REC", "ADDRESS.KEY"}) {
            const std::string path = *name ? dir_.file(name) : dir_.path();
            EXPECT_TRUE(zortest::set_owner(path, kNobody, kNobody)) << path;
        }
        zortest::set_mode(dir_.path(), 0755);
        return "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
};

TEST_F(Terminal, ABookThatCannotBeOpenedIsNamedInOneLine) {
    make_book({"青木一郎"});
    Launch launch;
    launch.prefix = unprivileged();
    zortest::set_mode(dir_.file("ADDRESS.REC"), 0444);
    zortest::set_mode(dir_.file("ADDRESS.KEY"), 0444);
    start(launch);
    const std::string file = dir_.file("ADDRESS.REC");
    EXPECT_TRUE(ends_with_line(file + " が読み出し専用なので、住所録を開けません。chmod u+w " +
                               file + " で書き込めるようにして下さい。"))
        << joined_screen();
}

TEST_F(Terminal, ATruncatedKeyFileIsNamedInOneLine) {
    make_book({"青木一郎", "井上花子", "上田次郎"});
    const std::string keys = zortest::read_file(dir_.file("ADDRESS.KEY"));
    zortest::write_file(dir_.file("ADDRESS.KEY"), keys.substr(0, 36 * 2 + 10));
    start();
    // The header names the lowest entry in a block cut off: the key file reads as an empty
    // book beside three records, which only the forced recovery rebuilds.
    EXPECT_TRUE(
        ends_with_line(dir_.file("ADDRESS.KEY") + " が壊れています。zorbat -@ で修復して下さい。"))
        << joined_screen();
}

TEST_F(Terminal, AMissingDataDirectoryIsNamedInOneLine) {
    make_book({"青木一郎"});
    zortest::EnvironmentBlock block;
    block.string(zortest::env_at::dbms, dir_.file("gone") + "/");
    zortest::write_file(dir_.file("ZORLAN.SYS"), block.bytes);
    start();
    EXPECT_TRUE(ends_with_line("データディレクトリ " + dir_.file("gone") +
                               "/ がありません。zorlan.cfg の dbms を直し、zorbat -w を実行し"
                               "て下さい。"))
        << joined_screen();
}

// Ctrl-C while the screen saver runs ends the saver only; zorlan shows the book again.
TEST_F(Terminal, CtrlCInTheScreenSaverReturnsToTheBook) {
    make_book({"青木一郎"});
    zortest::EnvironmentBlock block;
    block.string(zortest::env_at::dbms, dir_.path() + "/");
    block.string(zortest::env_at::sever, "saver").number(zortest::env_at::time, 1);
    zortest::write_file(dir_.file("ZORLAN.SYS"), block.bytes);
    // The saver waits the first time; afterwards it ends at once.
    const std::string ran = dir_.file("ran");
    zortest::write_file(dir_.file("saver"), "#!/bin/sh\n[ -e '" + ran + "' ] && exit 0\n: > '" +
                                                ran + "'\necho SAVER-WAITS\nexec sleep 30\n");
    zortest::make_executable(dir_.file("saver"));
    start("", "PATH='" + dir_.path() + ":/usr/bin:/bin'");
    ASSERT_TRUE(wait_for("SAVER-WAITS")) << screen();
    keys({"C-c"});
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    EXPECT_FALSE(shows("SAVER-WAITS"));
    keys({"Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// A CSV made on Windows holds 髙 at FBh FCh: zorbat -c stores it in the code that typing 髙
// gives, so the entry shows and a search for 髙 finds it.
TEST_F(Terminal, AWindowsKanjiImportsAndIsFoundByTypingIt) {
    make_book({"青木一郎", "井上花子"});
    zortest::write_file(dir_.file("zorlan.cfg"), "dbms\t\t" + dir_.path() + "/\t\n");
    zortest::write_file(dir_.file("windows.csv"), "\"\xFB\xFC\x8B\xB4\",\"03-9876\"\r\n");
    zortest::RunOptions options;
    options.cwd = dir_.path();
    ASSERT_EQ(
        zortest::run(zortest::built_program("zorbat"), {"-c", "windows.csv"}, options).exit_code,
        0);
    start();
    ASSERT_TRUE(wait_for("井上花子")) << screen();
    keys({"F3"});
    ASSERT_TRUE(wait_for("検索対象氏名")) << screen();
    keys({"-l", reinterpret_cast<const char*>(u8"髙")});
    keys({"Enter"});
    ASSERT_TRUE(wait_for("03-9876")) << screen();
    EXPECT_TRUE(screen().find(reinterpret_cast<const char*>(u8"髙橋")) != std::string::npos)
        << screen();
    keys({"Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// With standard output redirected the screen still goes to the terminal, and so does a
// child program's (the editor's) output; the file gets none of it.
TEST_F(Terminal, TheScreenGoesToTheTerminalWhenStandardOutputIsRedirected) {
    make_book({"青木一郎"});
    const std::string editor = dir_.file("editor");
    zortest::write_file(editor, "#!/bin/sh\n[ -t 1 ] && echo EDITOR-ON-TERMINAL\nsleep 1\n");
    zortest::make_executable(editor);
    Launch launch;
    launch.redirect = "> out.txt";
    launch.variables = "EDITOR='" + editor + "'";
    start(launch);
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    EXPECT_TRUE(shows("Q.Harubo"));
    keys({"S-F6"});
    ASSERT_TRUE(wait_for("EDITOR-ON-TERMINAL")) << screen();
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    keys({"Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
    EXPECT_EQ(zortest::read_file(dir_.file("out.txt")), "");
    EXPECT_EQ(zortest::read_file(dir_.file("after")), zortest::read_file(dir_.file("before")));
}

// An 80x24 window (the usual default) shows a centred notice instead of a screen it cannot
// hold, and keys wait for the screen; once the window is 80x25 the book shows.
TEST_F(Terminal, ASmallWindowShowsTheNoticeUntilItIsLargeEnough) {
    make_book({"青木一郎", "井上花子", "上田次郎"});
    Launch launch;
    launch.rows = 24;
    start(launch);
    ASSERT_TRUE(wait_for("この画面には 80x25 の大きさが要ります。")) << screen();
    EXPECT_TRUE(shows("今は 80x24 です。ウィンドウを広げて下さい。"));
    EXPECT_FALSE(shows("井上花子"));
    // Centred: the first line of the notice is the 11th of 24.
    const std::string pane = screen();
    std::size_t line = 0;
    for (std::size_t at = 0; at < pane.find(zortest::utf8("この画面")); ++at)
        line += pane[at] == '\n';
    EXPECT_EQ(line, 10u) << pane;
    keys({"PageDown"});  // dropped: nobody could see what it did
    tmux({"resize-window", "-t", "zorlan", "-x", "80", "-y", "25"});
    ASSERT_TRUE(wait_for("井上花子")) << screen();
    EXPECT_TRUE(shows("上田次郎")) << "still the first entries";
    EXPECT_FALSE(shows("80x25"));
    tmux({"resize-window", "-t", "zorlan", "-x", "79", "-y", "30"});
    ASSERT_TRUE(wait_for("今は 79x30 です。")) << screen();
    tmux({"resize-window", "-t", "zorlan", "-x", "100", "-y", "30"});
    ASSERT_TRUE(wait_for("井上花子")) << screen();
    keys({"Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// zorlan -n: the list's current row shows in reverse video (the bar and the text would
// both be white); a terminal without colour (TERM=vt100, NO_COLOR) gets the same
// monochrome screen, with no colour codes at all.
TEST_F(Terminal, TheMonochromeListShowsItsCurrentRow) {
    const std::vector<std::string> variants = {"-n|", "|TERM=vt100", "|NO_COLOR=1"};
    for (const std::string& v : variants) {
        const std::string arguments = v.substr(0, v.find('|'));
        const std::string variables = v.substr(v.find('|') + 1);
        make_book({"青木一郎", "井上花子"});
        start(arguments, variables);
        ASSERT_TRUE(wait_for("井上花子")) << v << screen();
        if (arguments.empty()) {
            const std::string colours = tmux({"capture-pane", "-p", "-e", "-t", "zorlan"}).out;
            EXPECT_EQ(colours.find("38;"), std::string::npos) << v << ": no colour";
            EXPECT_EQ(colours.find("48;"), std::string::npos) << v << ": no colour";
        }
        keys({"F10"});
        ASSERT_TRUE(wait_for("登録", false)) << v << screen();
        keys({"F3"});
        ASSERT_TRUE(wait_for("検索対象選択")) << v << screen();
        // The first row, 井上花子, dark on light: reverse video, or black on white where the
        // terminal has colours; the second row light on dark.
        const std::string list = tmux({"capture-pane", "-p", "-e", "-t", "zorlan"}).out;
        const auto style_before = [&](const std::string& text) {
            const std::size_t at = list.find(zortest::utf8(text));
            const std::size_t style = list.rfind("\x1b[", at);
            return at == std::string::npos || style == std::string::npos
                       ? std::string()
                       : list.substr(style, list.find('m', style) + 1 - style);
        };
        const std::string light = arguments.empty() ? "\x1b[7m" : "48;5;231m";
        EXPECT_NE(style_before("井上花子").find(light), std::string::npos)
            << v << " " << style_before("井上花子");
        EXPECT_EQ(style_before("青木一郎").find(light), std::string::npos)
            << v << " " << style_before("青木一郎");
        keys({"Escape"});
        ASSERT_TRUE(wait_for("登録")) << v << screen();
        keys({"Escape"});
        EXPECT_EQ(exit_line(), "exit=0\n") << v;
        tmux({"kill-server"});
        std::remove(dir_.file("exit").c_str());
    }
}

// TERM=dumb understands no sequence: the notice as plain lines, and Ctrl-C ends it with
// the terminal as it was.
TEST_F(Terminal, ADumbTerminalGetsThePlainNotice) {
    make_book({"青木一郎"});
    start("", "TERM=dumb");
    ASSERT_TRUE(wait_for("TERM=dumb の端末には画面を出せません。")) << screen();
    EXPECT_FALSE(shows("青木一郎"));
    keys({"C-c"});
    EXPECT_EQ(exit_line(), "exit=255\n");
    EXPECT_EQ(zortest::read_file(dir_.file("after")), zortest::read_file(dir_.file("before")));
}

// The main menu idles asleep: no wake-ups while nothing happens (it used to wake twice a
// second), with or without a screen saver due minutes later.
TEST_F(Terminal, TheIdleMenuDoesNotWakeUp) {
    for (const int idle_time : {0, 300}) {
        make_book({"青木一郎"});
        zortest::EnvironmentBlock block;
        block.string(zortest::env_at::dbms, dir_.path() + "/");
        if (idle_time > 0) {
            block.string(zortest::env_at::sever, "saver").number(zortest::env_at::time, idle_time);
        }
        zortest::write_file(dir_.file("ZORLAN.SYS"), block.bytes);
        start();
        ASSERT_TRUE(wait_for("青木一郎")) << screen();
        const std::string status = "/proc/" + zorlan_pid() + "/status";
        const auto wake_ups = [&] {
            const std::string text = zortest::read_file(status);
            const std::size_t at = text.find("voluntary_ctxt_switches:");
            return at == std::string::npos ? -1L : std::stol(text.substr(at + 24));
        };
        platform::clock().sleep_ms(300);  // the first frame settles
        const long before = wake_ups();
        platform::clock().sleep_ms(2500);
        const long after = wake_ups();
        ASSERT_GE(before, 0);
        EXPECT_LE(after - before, 1) << "idle time " << idle_time;
        keys({"PageDown"});  // awake at once for a key
        ASSERT_TRUE(wait_for("該当データ無し")) << screen();
        keys({"Escape"});
        EXPECT_EQ(exit_line(), "exit=0\n");
        tmux({"kill-server"});
        std::remove(dir_.file("exit").c_str());
    }
}

// EDITOR='vi -n': SHIFT+F6 starts vi with the option and the definition file, no shell in
// between; -n (no swap file) shows that the option arrived as a word of its own.
TEST_F(Terminal, AnEditorWithAnOptionOpensFromShiftF6) {
    make_book({"青木一郎"});
    const std::string zorlan = dir_.file("zorlan");  // its directory holds ADDRESS.DEF
    zortest::write_file(zorlan, zortest::read_file(zortest::built_program("zorlan")));
    zortest::make_executable(zorlan);
    zortest::write_file(dir_.file("ADDRESS.DEF"), "$NAME SAMA\n");
    Launch launch;
    launch.program = zorlan;
    launch.variables = "EDITOR='vi -n'";
    start(launch);
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    keys({"S-F6"});
    ASSERT_TRUE(wait_for("$NAME SAMA")) << screen();
    EXPECT_FALSE(shows("Q.Harubo"));
    EXPECT_FALSE(zortest::file_exists(dir_.file(".ADDRESS.DEF.swp"))) << "vi took -n";
    keys({"Escape", ":q!", "Enter"});
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    keys({"Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

}  // namespace
