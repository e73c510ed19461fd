// zorlan in a real terminal: a tmux server of its own (80x25) runs the built program on a
// small book; the test reads the screen as the terminal shows it and types keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/os/clock.h"
#include "tests/support/support.h"
#include "tests/zorlan/tmux_zorlan.h"
#include "tests/zorlan/zorlan_fixture.h"

namespace {

class EndToEnd : public zortest::TmuxZorlan {};

TEST_F(EndToEnd, MainScreenBrowseAndEsc) {
    // In Shift-JIS order: 井上 (88E4), 上田 (8FE3), 青木 (90C2).
    make_book({"青木一郎", "井上花子", "上田次郎"});
    start();
    ASSERT_TRUE(wait_for("井上花子")) << screen();
    EXPECT_TRUE(shows("上田次郎"));  // the lower form
    EXPECT_FALSE(shows("青木一郎"));
    EXPECT_TRUE(shows("Q.Harubo"));
    EXPECT_TRUE(shows("03-1234"));
    EXPECT_TRUE(shows("終了"));
    EXPECT_TRUE(shows("常用"));

    tmux({"send-keys", "-t", "zorlan", "PageDown"});
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    EXPECT_FALSE(shows("井上花子"));

    // The list screen's key bar has no 登録; ESC brings the main screen back.
    tmux({"send-keys", "-t", "zorlan", "F10"});
    ASSERT_TRUE(wait_for("登録", false)) << screen();
    EXPECT_TRUE(shows("井上花子"));
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    ASSERT_TRUE(wait_for("登録")) << screen();

    tmux({"send-keys", "-t", "zorlan", "Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
    EXPECT_EQ(zortest::read_file(dir_.file("after")), zortest::read_file(dir_.file("before")));
}

TEST_F(EndToEnd, BreakEndsWith255AndRestoresTheTerminal) {
    make_book({"青木一郎"});
    start();
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    ASSERT_EQ(zortest::read_file(dir_.file("ADDRESS.LCK")).rfind("zorlan (pid ", 0), 0u);
    tmux({"send-keys", "-t", "zorlan", "C-c"});
    EXPECT_EQ(exit_line(), "exit=255\n");
    EXPECT_EQ(zortest::read_file(dir_.file("after")), zortest::read_file(dir_.file("before")));
    EXPECT_EQ(zortest::read_file(dir_.file("ADDRESS.LCK")), "") << "the lock's words go with it";
}

TEST_F(EndToEnd, MonochromeAndF1) {
    make_book({"青木一郎"});
    start("-n");
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    EXPECT_TRUE(shows("住"));
    tmux({"send-keys", "-t", "zorlan", "F1"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// SHIFT+f·5 (Macr) runs zorbat -m from zorlan's own directory on the same book: the macro of
// the current directory writes ADDRESS.TXT, and the screen comes back as it was.
TEST_F(EndToEnd, MacrWritesTheMacroOutputAndTheScreenComesBack) {
    make_book({"青木一郎", "井上花子"});
    zortest::write_file(dir_.file("ZORLAN.MAC"), "%DO\n%READ(NEXT)\n$NAME $TEL\n%ENDDO\n");
    start();
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    const std::string before = screen();
    tmux({"send-keys", "-t", "zorlan", "S-F5"});
    for (int i = 0; i < 200 && zortest::read_file(dir_.file("ADDRESS.TXT")).empty(); ++i)
        platform::clock().sleep_ms(50);
    EXPECT_EQ(zortest::read_file(dir_.file("ADDRESS.TXT")), "井上花子 03-1234\n青木一郎 03-1234\n");
    for (int i = 0; i < 200 && screen() != before; ++i)
        platform::clock().sleep_ms(50);
    EXPECT_EQ(screen(), before);
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// The settings text through zorbat -w into the environment file, a book registered by
// zorbat -o, and zorlan started on both: the data directory, the standing selection and
// the frequently-used/all switch all come from zorlan.cfg.
TEST_F(EndToEnd, ZorlanStartsOnWhatZorbatWrote) {
    zortest::make_directory(dir_.file("data"));
    zortest::write_file(dir_.file("zorlan.cfg"),
                        "! a book in data/, names beginning with 上\n"
                        "dbms\tdata directory\t" +
                            dir_.path() +
                            "/data/\t\n"
                            "select\tall entries\t0\t\n"
                            "name\tstanding selection\t上\t\n");
    zortest::write_file(dir_.file("names.txt"),
                        "name:上野三郎\ntel:06-5555\nname:井上花子\nname:上田次郎\n");
    zortest::RunOptions options;
    options.cwd = dir_.path();
    ASSERT_EQ(zortest::run(zortest::built_program("zorbat"), {"-w"}, options).exit_code, 0);
    ASSERT_TRUE(zortest::file_exists(dir_.file("ZORLAN.SYS")));
    ASSERT_EQ(
        zortest::run(zortest::built_program("zorbat"), {"-o", "names.txt"}, options).exit_code, 0);
    ASSERT_TRUE(zortest::file_exists(dir_.file("data/ADDRESS.KEY")));

    start();
    // 井上花子 comes first in the book, but the standing selection passes only 上...
    ASSERT_TRUE(wait_for("上田次郎")) << screen();
    EXPECT_TRUE(shows("上野三郎"));
    EXPECT_TRUE(shows("06-5555"));
    EXPECT_FALSE(shows("井上花子"));
    EXPECT_TRUE(shows("全件"));  // select 0: all entries shown
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// A password given as an argument is gone from the process list once zorlan has started,
// and still unlocks its group; the password screen opens with SHIFT+F3 under -s.
TEST_F(EndToEnd, APasswordArgumentLeavesTheProcessList) {
    make_book_with_a_group();
    start("-s himitsu");
    ASSERT_TRUE(wait_for("秘密花子")) << screen();
    const std::string pid = zorlan_pid();
    ASSERT_FALSE(pid.empty());
    const std::string cmdline = zortest::read_file("/proc/" + pid + "/cmdline");
    EXPECT_NE(cmdline.find("zorlan"), std::string::npos) << cmdline;
    EXPECT_NE(cmdline.find("-s"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find("himitsu"), std::string::npos) << cmdline;
    // No core file while the password is in memory, whatever limit zorlan started with
    // (where the machine's hard limit is 0 already, there is nothing to see).
    const std::string limits = zortest::read_file("/proc/" + pid + "/limits");
    if (zortest::read_file(dir_.file("core-limit")) != "0\n") {
        EXPECT_NE(limits.find("Max core file size        0 "), std::string::npos) << limits;
    }

    tmux({"send-keys", "-t", "zorlan", "S-F3"});
    ASSERT_TRUE(wait_for("パスワード更新画面")) << screen();
    EXPECT_TRUE(shows("Flag"));
    EXPECT_FALSE(shows("*"));  // the one used entry is open: its password is the run's
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    ASSERT_TRUE(wait_for("秘密花子")) << screen();
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// ZORLAN_PASSWORD unlocks the group when no password argument is given; the variable is
// wiped from the process's environment and a child program (the editor) never gets it.
TEST_F(EndToEnd, ThePasswordVariableIsNotPassedOn) {
    make_book_with_a_group();
    const std::string editor = dir_.file("editor");
    zortest::write_file(editor, "#!/bin/sh\nenv > '" + dir_.file("child-env") + "'\n");
    zortest::make_executable(editor);
    start("", "ZORLAN_PASSWORD=himitsu EDITOR='" + editor + "'");
    ASSERT_TRUE(wait_for("秘密花子")) << screen();
    const std::string pid = zorlan_pid();
    ASSERT_FALSE(pid.empty());
    EXPECT_EQ(zortest::read_file("/proc/" + pid + "/environ").find("himitsu"), std::string::npos);

    tmux({"send-keys", "-t", "zorlan", "S-F6"});  // the editor on ADDRESS.DEF
    for (int i = 0; i < 200 && !zortest::file_exists(dir_.file("child-env")); ++i)
        platform::clock().sleep_ms(50);
    ASSERT_TRUE(wait_for("秘密花子")) << screen();
    const std::string child = zortest::read_file(dir_.file("child-env"));
    EXPECT_NE(child.find("EDITOR="), std::string::npos) << child;
    EXPECT_EQ(child.find("ZORLAN_PASSWORD"), std::string::npos) << child;
    EXPECT_EQ(child.find("himitsu"), std::string::npos) << child;
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// Registering, renaming and deleting in a terminal, with a second zorlan refused meanwhile;
// then the first is killed, and the book is free for the next writer at once.
TEST_F(EndToEnd, RegisterUpdateDeleteWhileASecondZorlanIsRefused) {
    make_book({"青木一郎", "井上花子"});
    start();
    ASSERT_TRUE(wait_for("井上花子")) << screen();
    auto keys = [&](std::vector<std::string> k) {
        k.insert(k.begin(), {"send-keys", "-t", "zorlan"});
        tmux(k);
    };
    // f·2: "Abe" (ASCII sorts before the kanji), a telephone number, RETURN on the rest.
    keys({"F2", "Abe", "Enter", "045-111", "Enter"});
    for (int i = 0; i < 8; ++i)
        keys({"Enter"});
    ASSERT_TRUE(wait_for("登録しました。")) << screen();
    // The same name again is refused, and the name is asked again.
    keys({"F2", "Abe", "Enter"});
    ASSERT_TRUE(wait_for("同一氏名が登録済みです。")) << screen();
    keys({"Escape"});
    ASSERT_TRUE(wait_for("同一氏名が登録済みです。", false)) << screen();

    zortest::RunOptions options;
    options.cwd = dir_.path();
    options.env["LANG"] = "C.UTF-8";
    zortest::RunResult second = zortest::run(zortest::built_program("zorlan"), {}, options);
    EXPECT_EQ(second.exit_code, 255);
    const std::string words = zortest::read_file(dir_.file("ADDRESS.LCK"));
    ASSERT_EQ(words.rfind("zorlan (pid ", 0), 0u) << words;
    EXPECT_NE(second.err.find(zortest::utf8("が使用中です")), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(words.substr(0, words.size() - 1)), std::string::npos);

    // The first keeps working: the list shows Abe first; f·5 renames it to Zed.
    keys({"F10"});
    ASSERT_TRUE(wait_for("Abe")) << screen();
    keys({"Escape"});
    ASSERT_TRUE(wait_for("登録")) << screen();
    keys({"F5", "Enter", "Zed", "Enter"});
    for (int i = 0; i < 8; ++i)
        keys({"Enter"});
    ASSERT_TRUE(wait_for("更新しました。")) << screen();
    EXPECT_TRUE(shows("Zed"));
    // f·4 deletes the entry shown and clears the upper form.
    keys({"F4", "Enter"});
    ASSERT_TRUE(wait_for("削除しました。")) << screen();
    EXPECT_FALSE(shows("Zed"));

    zortest::kill_process(std::stoi(words.substr(std::string("zorlan (pid ").size())));
    EXPECT_EQ(exit_line(), "exit=137\n");  // 128 + SIGKILL
    zortest::write_file(dir_.file("in.txt"), "name:Next\n");
    zortest::write_file(dir_.file("zorlan.cfg"), "dbms\t\t" + dir_.path() + "/\t\n");
    EXPECT_EQ(zortest::run(zortest::built_program("zorbat"), {"-o", "in.txt"}, options).exit_code,
              0);
}

// The whole way of a memo in a terminal: zorlan and lha installed together in one
// directory (which also holds ADDRESS.DEF), SHIFT+F2 runs the editor with the real
// terminal, the memo is there again after a restart, and F6 copies it into ADDRESS.TXT.
TEST_F(EndToEnd, AMemoFromTheEditorComesBackAndGoesIntoTheTextOutput) {
    make_book({"青木一郎"});
    for (const char* program : {"zorlan", "lha"}) {
        zortest::write_file(dir_.file(program),
                            zortest::read_file(zortest::built_program(program)));
        zortest::make_executable(dir_.file(program));
    }
    // The editor keeps what it was given and writes edit.<run> when there is one.
    zortest::write_file(dir_.file("editor"),
                        "#!/bin/sh\n"
                        "d=$(dirname \"$0\"); n=$(($(cat \"$d/runs\" 2>/dev/null || echo 0) + 1))\n"
                        "echo $n > \"$d/runs\"; cp \"$1\" \"$d/seen.$n\"\n"
                        "[ -f \"$d/edit.$n\" ] && cp \"$d/edit.$n\" \"$1\"\nexit 0\n");
    zortest::make_executable(dir_.file("editor"));
    // Under C.UTF-8 the editor reads and writes UTF-8 (as vim does there); the book and the
    // text output keep Shift-JIS.
    const std::string memo = "電話は夜に\n四月に会う\n";  // Shift-JIS
    const std::string typed = reinterpret_cast<const char*>(u8"電話は夜に\n四月に会う\n");
    zortest::write_file(dir_.file("edit.1"), typed);
    zortest::write_file(dir_.file("ADDRESS.DEF"), "! label\n$NAME 様\n$MEMO\n");
    const std::string variables = "TMP='" + dir_.path() + "' EDITOR='" + dir_.file("editor") + "'";

    // zorlan from its directory, and its memo editor on the first entry.
    const auto memo_of_first_entry = [&] {
        start("", variables, dir_.file("zorlan"));
        ASSERT_TRUE(wait_for("青木一郎")) << screen();
        tmux({"send-keys", "-t", "zorlan", "S-F2"});
        ASSERT_TRUE(wait_for("メモ対象氏名")) << screen();
        tmux({"send-keys", "-t", "zorlan", "Enter"});
        ASSERT_TRUE(wait_for("メモを記録しました。")) << screen();
    };

    memo_of_first_entry();
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
    tmux({"kill-server"});
    std::remove(dir_.file("exit").c_str());

    memo_of_first_entry();
    EXPECT_TRUE(zortest::read_file(dir_.file("seen.2")) == typed) << "the memo after a restart";
    tmux({"send-keys", "-t", "zorlan", "F6"});
    ASSERT_TRUE(wait_for("テキスト出力")) << screen();
    tmux({"send-keys", "-t", "zorlan", "Enter"});
    ASSERT_TRUE(wait_for("テキストを出力しました。")) << screen();
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
    EXPECT_TRUE(zortest::read_file(dir_.file("ADDRESS.TXT")) == "青木一郎 様\n\n" + memo);
    EXPECT_FALSE(zortest::file_exists(dir_.file("zortmp@")));
    EXPECT_FALSE(zortest::file_exists(dir_.file("zortmp@.lzh")));
    EXPECT_EQ(zortest::read_file(dir_.file("after")), zortest::read_file(dir_.file("before")));
}

// Cards that another address book wrote (abook's vCard conversion) brought in with
// zorbat --import, then shown and found by zorlan.
TEST_F(EndToEnd, CardsOfAnotherAddressBookShowInZorlan) {
    const std::string abook = "/usr/bin/abook";
    if (!zortest::file_exists(abook)) GTEST_SKIP() << "abook is not installed";
    make_book({});
    zortest::write_file(
        dir_.file("book.abook"),
        reinterpret_cast<const char*>(u8"[format]\nprogram=abook\nversion=0.6.1\n\n"
                                      u8"[0]\nname=青木 一郎\nphone=03-1111-2222\n\n"
                                      u8"[1]\nname=井上 花子\nphone=090-3333-4444\nzip=164-0001\n"
                                      u8"address=本町1-1\ncity=中野区\nstate=東京都\n"));
    zortest::RunResult made = zortest::run(
        abook, {"--convert", "--informat", "abook", "--infile", dir_.file("book.abook"),
                "--outformat", "vcard", "--outfile", dir_.file("cards.vcf")});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    zortest::RunOptions options;
    options.cwd = dir_.path();
    options.env["ZOR_CONSOLE"] = "sjis";
    zortest::RunResult imported =
        zortest::run(zortest::built_program("zorbat"), {"--import", "cards.vcf"}, options);
    ASSERT_EQ(imported.exit_code, 0) << imported.err;

    start();
    ASSERT_TRUE(wait_for("井上 花子")) << screen();  // 井 sorts before 青
    EXPECT_TRUE(shows("東京都中野区本町1-1"));
    EXPECT_TRUE(shows("青木 一郎"));
    EXPECT_TRUE(shows("03-1111-2222"));
    tmux({"send-keys", "-t", "zorlan", "Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

}  // namespace
