// The command interpreter stand-in against real child programs (small scripts written
// into a temporary directory).
#include "platform/os/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/os/program_search.h"
#include "platform/testing/capture_console.h"
#include "platform/testing/fake_environment.h"
#include "tests/support/support.h"

namespace {

using platform::CommandRequest;
using platform::Redirect;
using platform::Search;

// A program that prints each of its arguments in brackets, one a line, and a marker.
void write_echo(const std::string& path, const std::string& marker = "echo") {
    zortest::write_file(path, "#!/bin/sh\nprintf '%s\\n' '" + marker +
                                  "'\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    zortest::make_executable(path);
}

TEST(Processes, ShellCharactersInPathsAndArgumentsRunExactlyAsGiven) {
    zortest::TempDir dir;
    std::string odd = dir.file("a dir; $HOME 'q' \"dq\" *");
    zortest::make_directory(odd);
    write_echo(odd + "/echo $PATH;*");
    // A file that a glob or a split at the blank would find instead.
    zortest::write_file(odd + "/x", "");

    CommandRequest request;
    request.program = odd + "/echo $PATH;*";
    request.args = {"two words", "$HOME", "*", "a;b", "'q'", "\"dq\"", "`id`", "> out", ""};
    request.output = Redirect{Redirect::Kind::file, odd + "/out $x;*"};
    EXPECT_EQ(platform::processes().run_command(request), 0);
    EXPECT_EQ(zortest::read_file(odd + "/out $x;*"),
              "echo\n[two words]\n[$HOME]\n[*]\n[a;b]\n['q']\n[\"dq\"]\n[`id`]\n[> out]\n[]\n");
    EXPECT_FALSE(zortest::file_exists(dir.file("out")));
}

TEST(Processes, ExitCodeOfTheChild) {
    zortest::TempDir dir;
    std::string program = dir.file("seven");
    zortest::write_file(program, "#!/bin/sh\nexit 7\n");
    zortest::make_executable(program);
    EXPECT_EQ(platform::processes().spawn(program, {program}, Search::path), 7);
    EXPECT_EQ(platform::processes().spawn(dir.file("missing"), {"missing"}, Search::path), -1);
    platform::CaptureConsole console;
    platform::ScopedConsole scoped(console);
    CommandRequest request;
    request.program = dir.file("missing");
    EXPECT_EQ(platform::processes().run_command(request), -1);
    EXPECT_EQ(console.err, "Bad command or file name - " + dir.file("missing") + "\n");
}

volatile sig_atomic_t breaks = 0;
void count_break(int) {
    breaks = breaks + 1;
}

TEST(Processes, ABreakIsTheChildsAndReachesUsOnlyWhenItEndedTheChild) {
    zortest::TempDir dir;
    struct sigaction counting {
    }, previous{};
    counting.sa_handler = count_break;
    sigemptyset(&counting.sa_mask);
    ::sigaction(SIGINT, &counting, &previous);
    breaks = 0;

    // A break sent to us while the child runs (the terminal sends it to both).
    std::string caller = dir.file("break_parent");
    zortest::write_file(caller, "#!/bin/sh\nkill -INT $PPID\nexit 0\n");
    zortest::make_executable(caller);
    EXPECT_EQ(platform::processes().spawn(caller, {caller}, Search::path), 0);
    EXPECT_EQ(breaks, 0);

    // A child that the break ended.
    std::string ended = dir.file("break_self");
    zortest::write_file(ended, "#!/bin/sh\nkill -INT $$\nsleep 5\n");
    zortest::make_executable(ended);
    EXPECT_EQ(platform::processes().spawn(ended, {ended}, Search::path), 128 + SIGINT);
    EXPECT_EQ(breaks, 1);

    // A program that carries on after a break in its child, as after system(); a quit
    // (Ctrl-\) is a break as well.
    platform::set_child_break(platform::ChildBreak::child_only);
    EXPECT_EQ(platform::processes().spawn(ended, {ended}, Search::path), 128 + SIGINT);
    std::string quit = dir.file("quit_self");
    zortest::write_file(quit, "#!/bin/sh\nkill -QUIT $$\nsleep 5\n");
    zortest::make_executable(quit);
    EXPECT_EQ(platform::processes().spawn(quit, {quit}, Search::path), 128 + SIGQUIT);
    EXPECT_EQ(breaks, 1);
    platform::set_child_break(platform::ChildBreak::ends_parent);

    ::sigaction(SIGINT, &previous, nullptr);
}

TEST(Processes, RedirectionReplacesAppendsOrDiscards) {
    zortest::TempDir dir;
    write_echo(dir.file("echo"));
    std::string out = dir.file("out.txt");
    zortest::write_file(out, "old\n");

    CommandRequest request;
    request.program = dir.file("echo");
    request.args = {"1"};
    request.output = Redirect{Redirect::Kind::file, out};
    EXPECT_EQ(platform::processes().run_command(request), 0);
    request.args = {"2"};
    request.output.kind = Redirect::Kind::append;
    EXPECT_EQ(platform::processes().run_command(request), 0);
    EXPECT_EQ(zortest::read_file(out), "echo\n[1]\necho\n[2]\n");

    request.output = Redirect{Redirect::Kind::file, "nul"};
    EXPECT_EQ(platform::processes().run_command(request), 0);
    request.output = Redirect{Redirect::Kind::null, ""};
    EXPECT_EQ(platform::processes().run_command(request), 0);
    EXPECT_FALSE(zortest::file_exists(dir.file("nul")));
    EXPECT_EQ(zortest::read_file(out), "echo\n[1]\necho\n[2]\n");

    // An output file in a missing directory: the program does not run.
    platform::CaptureConsole console;
    platform::ScopedConsole scoped(console);
    request.output = Redirect{Redirect::Kind::file, dir.file("no/such/out")};
    EXPECT_EQ(platform::processes().run_command(request), -1);
    EXPECT_EQ(console.err, "File creation error - " + dir.file("no/such/out") + "\n");
}

TEST(Processes, ArgumentsLeaveInTheLocaleEncoding) {
    zortest::TempDir dir;
    write_echo(dir.file("echo"));
    CommandRequest request;
    request.program = dir.file("echo");
    request.args = {"住所録"};  // Shift-JIS inside
    request.output = Redirect{Redirect::Kind::file, dir.file("out")};
    EXPECT_EQ(platform::processes().run_command(request), 0);
    EXPECT_EQ(zortest::read_file(dir.file("out")),
              "echo\n[" + platform::charset::sjis_to_locale("住所録") + "]\n");
}

class ProgramSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"own", "p1", "p2", "cwd"})
            zortest::make_directory(dir.file(d));
        env.set_own_path(dir.file("own") + "/zorbat");
        env.set("PATH", dir.file("p1") + "::" + dir.file("p2"));
    }
    std::string tool(const char* d, const char* name) {
        std::string path = dir.file(d) + "/" + name;
        write_echo(path, d);
        return path;
    }

    zortest::TempDir dir;
    platform::FakeEnvironment env;
    platform::ScopedEnvironment scoped{env};
};

TEST_F(ProgramSearch, OwnToolsFromTheOwnDirectoryFirstOthersFromPath) {
    std::string own = tool("own", "zorsift");
    std::string p1 = tool("p1", "zorsift");
    EXPECT_EQ(platform::find_program("zorsift", Search::own_directory_then_path), own);
    EXPECT_EQ(platform::find_program("zorsift", Search::path), p1);
    std::string p2 = tool("p2", "vi");
    EXPECT_EQ(platform::find_program("vi", Search::own_directory_then_path), p2);
}

TEST_F(ProgramSearch, DosNamesFindTheExecutableOfTheirBaseName) {
    std::string own = tool("own", "zorsift");
    EXPECT_EQ(platform::find_program("ZORSIFT.EXE", Search::own_directory_then_path), own);
    EXPECT_EQ(platform::find_program("zorsift.com", Search::own_directory_then_path), own);
    EXPECT_EQ(platform::find_program(dir.file("own") + "\\zorsift.exe", Search::path), own);
    EXPECT_EQ(platform::find_program("zorsift.txt", Search::own_directory_then_path), "");
}

TEST_F(ProgramSearch, NeverTheCurrentDirectoryNorAFileThatCannotRun) {
    zortest::TempDir cwd(true);
    write_echo(cwd.file("lha"));
    EXPECT_EQ(platform::find_program("lha", Search::own_directory_then_path), "");
    zortest::write_file(dir.file("p1") + "/lha", "not a program");
    std::string p2 = tool("p2", "lha");
    EXPECT_EQ(platform::find_program("lha", Search::path), p2);
    zortest::make_directory(dir.file("p1") + "/editor");
    EXPECT_EQ(platform::find_program("editor", Search::path), "");
}

class CountingHandoff final : public platform::TerminalHandoff {
  public:
    void before_child() override { log += "before "; }
    void after_child() override { log += "after "; }
    std::string log;
};

TEST(Processes, TerminalIsHandedToEveryChildAndTakenBack) {
    zortest::TempDir dir;
    write_echo(dir.file("echo"));
    CountingHandoff handoff;
    platform::install_terminal_handoff(&handoff);
    CommandRequest request;
    request.program = dir.file("echo");
    request.output = Redirect{Redirect::Kind::null, ""};
    platform::processes().run_command(request);
    zortest::write_file(dir.file("quiet"), "#!/bin/sh\nexit 0\n");
    zortest::make_executable(dir.file("quiet"));
    platform::processes().spawn(dir.file("quiet"), {"quiet"}, Search::path);
    request.program = "erase";
    request.args = {dir.file("nothing")};
    platform::processes().run_command(request);  // a built-in is no child
    platform::install_terminal_handoff(nullptr);
    EXPECT_EQ(handoff.log, "before after before after ");
}

}  // namespace

namespace {

// A program of another system gets a path as the OS names it: "\" is no separator to it,
// and a directory written in another case is the one on disk.
TEST(Processes, AChildGetsAPathByItsNameOnDisk) {
    zortest::TempDir dir;
    zortest::make_directory(dir.file("Work"));
    zortest::make_directory(dir.file(zortest::utf8("Work/日本")));     // named in the locale
    const std::string written = dir.path() + "\\WORK\\日本\\zortmp@";  // Shift-JIS
    EXPECT_EQ(platform::child_path(written), dir.path() + "/Work/日本/zortmp@");

    std::string echo = dir.file("echo");
    write_echo(echo);
    CommandRequest request;
    request.program = echo;
    request.args = {platform::child_path(written)};
    request.output = Redirect{Redirect::Kind::file, dir.file("out")};
    ASSERT_EQ(platform::processes().run_command(request), 0);
    EXPECT_EQ(zortest::read_file(dir.file("out")),
              "echo\n[" + zortest::utf8(dir.path() + "/Work/日本/zortmp@") + "]\n")
        << "the locale's bytes, converted once";
}

}  // namespace
