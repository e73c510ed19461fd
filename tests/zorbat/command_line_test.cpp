// zorbat as a program: exact output bytes and exit codes.  ZOR_CONSOLE=sjis keeps the
// console's Shift-JIS, so the output compares with the literals here.
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/support.h"

namespace {

using zortest::RunOptions;
using zortest::RunResult;

RunOptions in(const zortest::TempDir& dir) {
    RunOptions options;
    options.cwd = dir.path();
    options.env["ZOR_CONSOLE"] = "sjis";
    options.env["ZOR_SCRAMBLE"] = std::nullopt;
    return options;
}

// A copy of zorbat in dir, so that its own directory is one the test controls.
std::string copy_of_zorbat(const zortest::TempDir& dir) {
    std::string path = dir.file("zorbat");
    zortest::write_file(path, zortest::read_file(zortest::built_program("zorbat")));
    zortest::make_executable(path);
    return path;
}

const char usage[] =
    "\n\n\033[33m"
    "\tPOMERIT 一括登録 & データベース再編成 (Ver 2.50   By Q.Harubo)\n\n"
    "\t[Usage..]\tZORBAT  [-ocmsxru]    [FILENAME]\n\n"
    "\t-o|-O\t : オリジナル形式指定\n"
    "\t-c|-C\t : ＣＳＶ形式指定\n"
    "\t\t\t( [o|c] の時は、ファイル名必須)\n\n"
    "\t-m|-M\t : マクロによるテキスト出力\n"
    "\t-w|-W\t : 住所録環境ファイルカスタム\n"
    "\t-s|-S\t : データベース再編成\n"
    "\t-x|-X\t : データベースの論理チェック\n"
    "\t-r|-R\t : データベースのリカバリー\n"
    "\t-u|-U\t : ウイルス感染チェック  あんまり信用しないように..(^.^)\n"
    "\t\t\t( [m|s|x|r|u] の時は、ファイル名不要)\n\n"
    "\tFILENAME : テキストファイル名 (一括登録時、必須)\n"
    "\n\n\033[m";

TEST(ZorbatCommandLine, UsageAndStartFailures) {
    zortest::TempDir dir;
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"-q"}, in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_EQ(r.out, usage);
    EXPECT_EQ(r.err, "");

    r = zortest::run(zortest::built_program("zorbat"), {}, in(dir));
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, "オリジナル形式  一  括  登  録  開  始\n") << "no clear screen into a pipe";
    EXPECT_EQ(r.err, "登録ファイルが存在しません。[]\n");

    r = zortest::run(zortest::built_program("zorbat"), {"-c", "missing.csv"}, in(dir));
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err, "登録ファイルが存在しません。[missing.csv]\n");
}

TEST(ZorbatCommandLine, TheConsoleSpeaksUtf8UnlessToldOtherwise) {
    zortest::TempDir dir;
    RunOptions options = in(dir);
    options.env["ZOR_CONSOLE"] = std::nullopt;
    options.env["LC_ALL"] = "C.UTF-8";
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"-q"}, options);
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_EQ(r.out, zortest::utf8(usage));
}

TEST(ZorbatCommandLine, ConversionWritesTheEnvironmentFile) {
    zortest::TempDir dir;
    zortest::write_file(dir.file("zorlan.cfg"), "editor\t\tvi\t\r\ntime\t\t600\t\r\n");
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"/w"}, in(dir));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "住所録環境ファイルカスタム  開  始\n住所録環境ファイルカスタム  終  了\n");
    std::string expected(1026, '\0');
    expected.replace(0, 2, "vi");
    expected.replace(140, 4, "\x63\0\x63\0", 4);
    expected.replace(156, 2, "\x58\x02", 2);
    EXPECT_EQ(zortest::read_file(dir.file("ZORLAN.SYS")), expected);
}

TEST(ZorbatCommandLine, TheProgramRunsAfterItsTrailerIsInstalled) {
    zortest::TempDir dir;
    std::string program = copy_of_zorbat(dir);
    std::size_t size = zortest::read_file(program).size();
    platform::DosStamp built = platform::DosStamp::from_fields(2024, 3, 9, 14, 25, 40);
    platform::FileSystem& fs = platform::host_file_system();
    ASSERT_EQ(fs.set_stamp(program, built), 0);

    RunResult r = zortest::run(program, {"-iu"}, in(dir));
    EXPECT_EQ(r.exit_code, 254);
    std::size_t at = r.out.find(" Ver 2.50   By Q.Harubo ウイルスチェックを行います。\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string path = r.out.substr(0, at);
    EXPECT_TRUE(path.ends_with("/zorbat")) << path;
    EXPECT_EQ(r.out, path + " Ver 2.50   By Q.Harubo ウイルスチェックを行います。\n" + path +
                         " Ver 2.50   By Q.Haruboは、正常だよ\n");
    std::string installed = zortest::read_file(program);
    ASSERT_EQ(installed.size(), size + 20);
    EXPECT_EQ(installed.substr(size + 16), "uils");

    // The append gave the file a new stamp; as of the build it is sound, an hour on it is not.
    fs.set_stamp(program, built);
    r = zortest::run(program, {"-u"}, in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_TRUE(r.out.ends_with("Ver 2.50   By Q.Haruboは、正常だよ\n")) << r.out;
    fs.set_stamp(program, platform::DosStamp::from_fields(2024, 3, 9, 15, 25, 40));
    r = zortest::run(program, {"-u"}, in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_TRUE(r.out.ends_with("ウイルスチェックを行います。\n\033[33m\t作成時間  不一致\033[m\n"))
        << r.out;

    r = zortest::run(program, {"-q"}, in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_EQ(r.out, usage);
    EXPECT_EQ(zortest::read_file(program), installed);
}

// A stand-in zorsift beside the copied zorbat that sends a signal in the middle of the sort.
TEST(ZorbatCommandLine, ABreakRunsTheEndSequenceAndExits255) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"terminated while the sort runs",
         "#!/bin/sh\nprintf x > sortout.zor\nexec 2>/dev/null\nkill -TERM $PPID\nsleep 1\n"},
        {"the sort broken off by Ctrl-C", "#!/bin/sh\nprintf x > sortout.zor\nkill -INT $$\n"},
    };
    for (const Case& c : cases) {
        zortest::TempDir dir;
        std::string program = copy_of_zorbat(dir);
        zortest::write_file(dir.file("zorsift"), c.script);
        zortest::make_executable(dir.file("zorsift"));
        zortest::write_file(dir.file("in.csv"), "\"a\"\n");
        RunResult r = zortest::run(program, {"-c", "in.csv"}, in(dir));
        EXPECT_EQ(r.exit_code, 255) << c.what;
        EXPECT_EQ(r.out,
                  "ＣＳＶ形式  一  括  登  録  開  始\n\nCSV Input File Sort Start\n"
                  "ＣＳＶ形式  一  括  登  録  終  了\n")
            << c.what;
        EXPECT_FALSE(zortest::file_exists(dir.file("sortout.zor"))) << c.what;
        EXPECT_TRUE(zortest::file_exists(dir.file("in.csv"))) << c.what;
    }
}

}  // namespace
