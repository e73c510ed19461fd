// zorbat as a program: exact output bytes and exit codes.  ZOR_CONSOLE=sjis keeps the
// console's Shift-JIS, so the output compares with the literals here.
#include <gtest/gtest.h>

#include "platform/os/file_system.h"
#include "tests/support/book_bytes.h"
#include "tests/support/book_reader.h"
#include "tests/support/support.h"

namespace {

using zortest::RunOptions;
using zortest::RunResult;
using zortest::sjis_run_in;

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
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"-q"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_EQ(r.out, zortest::without_colours(usage)) << "no colours into a pipe";
    EXPECT_EQ(r.err, "");

    r = zortest::run(zortest::built_program("zorbat"), {}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, "オリジナル形式  一  括  登  録  開  始\n") << "no clear screen into a pipe";
    EXPECT_EQ(r.err, "登録ファイルが存在しません。[]\n");

    r = zortest::run(zortest::built_program("zorbat"), {"-c", "missing.csv"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err, "登録ファイルが存在しません。[missing.csv]\n");
}

TEST(ZorbatCommandLine, TheConsoleSpeaksUtf8UnlessToldOtherwise) {
    zortest::TempDir dir;
    RunOptions options = sjis_run_in(dir);
    options.env["ZOR_CONSOLE"] = std::nullopt;
    options.env["LC_ALL"] = "C.UTF-8";
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"-q"}, options);
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_EQ(r.out, zortest::utf8(zortest::without_colours(usage)));
}

TEST(ZorbatCommandLine, TheConsoleSpeaksAnyCodesetIconvKnows) {
    zortest::TempDir dir;
    RunOptions options = sjis_run_in(dir);
    options.env["ZOR_CONSOLE"] = "EUC-JP";
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"-q"}, options);
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_NE(r.out.find("\tPOMERIT \xB0\xEC\xB3\xE7\xC5\xD0\xCF\xBF & "), std::string::npos)
        << "一括登録 in EUC-JP";
}

TEST(ZorbatCommandLine, ConversionWritesTheEnvironmentFile) {
    zortest::TempDir dir;
    zortest::write_file(dir.file("zorlan.cfg"), "editor\t\tvi\t\r\ntime\t\t600\t\r\n");
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"/w"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "住所録環境ファイルカスタム  開  始\n住所録環境ファイルカスタム  終  了\n");
    zortest::EnvironmentBytes expected;  // select and inmode not set
    expected.string(zortest::env_at::editor, "vi").number(zortest::env_at::time, 600);
    EXPECT_EQ(zortest::read_file(dir.file("ZORLAN.SYS")), expected.bytes);
}

TEST(ZorbatCommandLine, TheProgramRunsAfterItsTrailerIsInstalled) {
    zortest::TempDir dir;
    std::string program = copy_of_zorbat(dir);
    std::size_t size = zortest::read_file(program).size();
    platform::DosStamp built = platform::DosStamp::from_fields(2024, 3, 9, 14, 25, 40);
    platform::FileSystem& fs = platform::host_file_system();
    ASSERT_EQ(fs.set_stamp(program, built), 0);

    RunResult r = zortest::run(program, {"-iu"}, sjis_run_in(dir));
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
    r = zortest::run(program, {"-u"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_TRUE(r.out.ends_with("Ver 2.50   By Q.Haruboは、正常だよ\n")) << r.out;
    fs.set_stamp(program, platform::DosStamp::from_fields(2024, 3, 9, 15, 25, 40));
    r = zortest::run(program, {"-u"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_TRUE(r.out.ends_with("ウイルスチェックを行います。\n\t作成時間  不一致\n")) << r.out;

    r = zortest::run(program, {"-q"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_EQ(r.out, zortest::without_colours(usage)) << "no colours into a pipe";
    EXPECT_EQ(zortest::read_file(program), installed);
}

// zorbat -c in.csv, copied into dir beside a stand-in zorsift (a shell script).
RunResult csv_run_with_sort(const zortest::TempDir& dir, const char* sort_script) {
    std::string program = copy_of_zorbat(dir);
    zortest::write_file(dir.file("zorsift"), sort_script);
    zortest::make_executable(dir.file("zorsift"));
    zortest::write_file(dir.file("in.csv"), "\"a\"\n");
    return zortest::run(program, {"-c", "in.csv"}, sjis_run_in(dir));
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
        RunResult r = csv_run_with_sort(dir, c.script);
        EXPECT_EQ(r.exit_code, 255) << c.what;
        EXPECT_EQ(r.out,
                  "ＣＳＶ形式  一  括  登  録  開  始\n\nCSV Input File Sort Start\n"
                  "ＣＳＶ形式  一  括  登  録  終  了\n")
            << c.what;
        EXPECT_FALSE(zortest::file_exists(dir.file("sortout.zor"))) << c.what;
        EXPECT_TRUE(zortest::file_exists(dir.file("in.csv"))) << c.what;
    }
}

// SIGTERM or SIGHUP while zorsift runs: the end sequence stops the sort and waits for it
// before it erases the work files, so no sorted copy of the data is written after zorbat has
// gone.  The stand-in writes the sort's output a moment after the signal, as a real sort
// would finish; one stand-in ignores the request to end and has to be killed.
TEST(ZorbatCommandLine, ABreakStopsTheSortBeforeItsFilesAreErased) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"SIGTERM",
         "#!/bin/sh\nprintf part > SORTWK.TMP\nkill -TERM $PPID\nsleep 2\n"
         "printf whole > sortout.zor\n"},
        {"SIGHUP",
         "#!/bin/sh\nprintf part > SORTWK.TMP\nkill -HUP $PPID\nsleep 2\n"
         "printf whole > sortout.zor\n"},
        {"a sort that does not end when asked",
         "#!/bin/sh\ntrap '' TERM\nprintf part > SORTWK.TMP\nkill -TERM $PPID\nsleep 3\n"
         "printf whole > sortout.zor\n"},
    };
    for (const Case& c : cases) {
        zortest::TempDir dir;
        // The stand-in keeps standard error open, so run returns once it has ended.
        RunResult r = csv_run_with_sort(dir, c.script);
        EXPECT_EQ(r.exit_code, 255) << c.what;
        EXPECT_TRUE(r.out.ends_with("ＣＳＶ形式  一  括  登  録  終  了\n")) << c.what << r.out;
        EXPECT_FALSE(zortest::file_exists(dir.file("sortout.zor"))) << c.what;
        EXPECT_FALSE(zortest::file_exists(dir.file("SORTWK.TMP"))) << c.what;
        EXPECT_TRUE(zortest::file_exists(dir.file("in.csv"))) << c.what;
    }
}

// The sort's files hold the whole address data in plain text: only their owner may read
// them.  The stand-in creates them as any program does and notes what they became.
TEST(ZorbatCommandLine, TheSortsFilesAreTheOwnersOnly) {
    zortest::TempDir dir;
    RunResult r =
        csv_run_with_sort(dir,
                          "#!/bin/sh\nprintf x > SORTWK.TMP\ncat \"$3\" > \"$4\"\n"
                          "ls -l SORTWK.TMP \"$4\" | cut -c1-10 > modes\nrm SORTWK.TMP\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(zortest::read_file(dir.file("modes")), "-rw-------\n-rw-------\n");
}

// Installing the record needs the program file open for writing: a read-only one gives
// "File Open Error" and stays as it was (root included, whom the bits would let write).
TEST(ZorbatCommandLine, InstallingOnAReadOnlyProgramFileIsAnOpenError) {
    zortest::TempDir dir;
    std::string program = copy_of_zorbat(dir);
    std::string before = zortest::read_file(program);
    zortest::set_mode(program, 0555);
    RunResult r = zortest::run(program, {"-iu"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_TRUE(r.out.ends_with("ウイルスチェックを行います。\nFile Open Error\n\n")) << r.out;
    EXPECT_EQ(zortest::read_file(program), before);
}

std::string padded(const std::string& name) {
    return name + std::string(24 - name.size(), ' ');
}

TEST(ZorbatCommandLine, CsvRegistrationSortsWithZorsiftAndLeavesNoWorkFile) {
    if (!zortest::file_exists(zortest::built_program("zorsift"))) GTEST_SKIP() << "no zorsift";
    zortest::TempDir dir;
    zortest::write_file(dir.file("in.csv"),
                        "\"田中　花子\",\"03-1111-2222\",,\"100-0001\",\"東京都\"\r\n"
                        "\"ab\"x\",\"1\"\r\n"
                        "\"青木　一郎\",\"06-3333-4444\",\"06-3333-5555\",,,,,,\"A\"\r\n"
                        ",\"no name\"\r\n");
    RunResult r =
        zortest::run(zortest::built_program("zorbat"), {"-c", "in.csv"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    // Sorted lines: quoted ones (22h) before the one with an empty first column (2Ch);
    // Shift-JIS 青 (90C2) before 田 (9363).
    EXPECT_EQ(r.out,
              "ＣＳＶ形式  一  括  登  録  開  始\n"
              "\nCSV Input File Sort Start\nCSV Input File Sort End\n" +
                  padded("abx") + "         登録エラー\n" + padded("青木　一郎") +
                  "         登録\n" + padded("田中　花子") + "         登録\n" + padded("no name") +
                  "         登録\nＣＳＶ形式  一  括  登  録  終  了\n");
    EXPECT_FALSE(zortest::file_exists(dir.file("sortout.zor")));
    EXPECT_FALSE(zortest::file_exists(dir.file("SORTWK.TMP")));
    zortest::Book book = zortest::read_book(zortest::read_file(dir.file("ADDRESS.KEY")),
                                            zortest::read_file(dir.file("ADDRESS.REC")));
    ASSERT_EQ(book.problem, "");
    ASSERT_EQ(book.entries.size(), 3u);
    EXPECT_EQ(book.entries[0].record, zortest::address_record({.name = "no name"}));
    EXPECT_EQ(
        book.entries[1].record,
        zortest::address_record(
            {.name = "青木　一郎", .tel = "06-3333-4444", .fax = "06-3333-5555", .group = 'A'}));
    EXPECT_EQ(
        book.entries[2].record,
        zortest::address_record(
            {.name = "田中　花子", .tel = "03-1111-2222", .no = "100-0001", .adr1 = "東京都"}));
}

// zorbat -c big.csv | head -3: the reader goes away, the job goes on to its end.
TEST(ZorbatCommandLine, AStandardOutputWhoseReaderHasGoneDoesNotStopTheJob) {
    if (!zortest::file_exists(zortest::built_program("zorsift"))) GTEST_SKIP() << "no zorsift";
    zortest::TempDir dir;
    std::string csv;
    for (int i = 0; i < 5000; ++i)
        csv += "\"n" + std::to_string(10000 + (i * 7919) % 5000) + "\",\"03\"\r\n";
    zortest::write_file(dir.file("in.csv"), csv);
    RunOptions options = sjis_run_in(dir);
    options.out_limit = 120;
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"-c", "in.csv"}, options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(zortest::file_exists(dir.file("sortout.zor")));
    zortest::Book book = zortest::read_book(zortest::read_file(dir.file("ADDRESS.KEY")),
                                            zortest::read_file(dir.file("ADDRESS.REC")));
    EXPECT_EQ(book.problem, "");
    EXPECT_EQ(book.entries.size(), 5000u);
}

TEST(ZorbatCommandLine, TaggedRegistrationIntoTheDataDirectoryOfTheSettings) {
    zortest::TempDir dir;
    zortest::make_directory(dir.file("data"));
    zortest::write_file(dir.file("zorlan.cfg"), "dbms\tデータ\t" + dir.file("data") + "/\t\r\n");
    zortest::write_file(dir.file("in.txt"), "name:山田\r\ntel:045-000\r\nflag:B\r\n");
    RunResult r =
        zortest::run(zortest::built_program("zorbat"), {"-o", "in.txt"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "オリジナル形式  一  括  登  録  開  始\n" + padded("山田") +
                         "         登録\nオリジナル形式  一  括  登  録  終  了\n");
    zortest::Book book = zortest::read_book(zortest::read_file(dir.file("data/ADDRESS.KEY")),
                                            zortest::read_file(dir.file("data/ADDRESS.REC")));
    ASSERT_EQ(book.problem, "");
    ASSERT_EQ(book.entries.size(), 1u);
    EXPECT_EQ(book.entries[0].record,
              zortest::address_record({.name = "山田", .tel = "045-000", .group = 'B'}));
    EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.KEY")));
}

}  // namespace
