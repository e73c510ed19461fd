// zorlan in a real terminal, where only a terminal shows it: the one line of a run that
// cannot go on, the size and the kind of the terminal, the keys a user relies on.
#include <gtest/gtest.h>

#include <string>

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
    EXPECT_TRUE(ends_with_line(dir_.file("ADDRESS.KEY") + " が壊れています。" + kRecover))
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
    ASSERT_EQ(zortest::run(zortest::built_program("zorbat"), {"-c", "windows.csv"}, options)
                  .exit_code,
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

}  // namespace
