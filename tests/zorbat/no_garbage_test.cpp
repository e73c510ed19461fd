// zorbat refuses what would fill a book with garbage, before anything is stored: bulk
// input in UTF-8, and a scramble constant the book was not written with.  And a settings
// conversion that wrote nothing says so in its exit code.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/support.h"

namespace {

using zortest::RunOptions;
using zortest::RunResult;
using zortest::sjis_run_in;

RunResult zorbat(const std::vector<std::string>& args, const RunOptions& options) {
    return zortest::run(zortest::built_program("zorbat"), args, options);
}

TEST(ZorbatNoGarbage, Utf8InputIsRefusedWithTheLineAndTheConversion) {
    struct Case {
        const char* what;
        const char* mode;
        std::string text;
        long bad_line;  // 0: registered
    } cases[] = {
        {"CSV in UTF-8", "-c",
         "\"abc\",\"1\"\n" + zortest::utf8("\"東京都\"\n\"山田太郎\",\"03-1234-5678\"\n"), 3},
        {"tagged in UTF-8", "-o", zortest::utf8("name:山田太郎\ntel:03\n"), 1},
        {"CSV in Shift-JIS", "-c", "\"山田太郎\",\"03-1234-5678\"\r\n", 0},
        {"tagged in Shift-JIS", "-o", "name:山田太郎\ntel:03\n", 0},
        {"neither: read as it is", "-o", "name:\x80\xFF\xFE\n", 0},
    };
    for (const Case& c : cases) {
        zortest::TempDir dir;
        zortest::write_file(dir.file("in.txt"), c.text);
        RunResult r = zorbat({c.mode, "in.txt"}, sjis_run_in(dir));
        if (c.bad_line == 0) {
            EXPECT_EQ(r.exit_code, 0) << c.what << r.err;
            EXPECT_EQ(r.err, "") << c.what;
            EXPECT_TRUE(zortest::file_exists(dir.file("ADDRESS.KEY"))) << c.what;
            continue;
        }
        EXPECT_EQ(r.exit_code, 255) << c.what;
        EXPECT_EQ(r.err, "in.txt の " + std::to_string(c.bad_line) +
                             " 行目は Shift-JIS ではありません (UTF-8 のファイルです)。"
                             "何も登録しません。\nShift-JIS に変換してから登録して下さい:  "
                             "iconv -f UTF-8 -t CP932 in.txt > in.txt.sjis\n")
            << c.what;
        EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.KEY"))) << c.what;
        EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.REC"))) << c.what;
        EXPECT_FALSE(zortest::file_exists(dir.file("sortout.zor"))) << c.what;
    }
}

// UTF-8 that happens to be valid Shift-JIS too is read as Shift-JIS, as ever, but with a
// warning on standard error that names the line and the conversion; real Shift-JIS gets
// none.
TEST(ZorbatNoGarbage, Utf8ThatIsAlsoShiftJisIsReadWithAWarning) {
    const std::string convert = "iconv -f UTF-8 -t CP932 in.txt > in.txt.sjis";
    struct Case {
        const char* what;
        const char* mode;
        std::string text;
        long warned_line;  // 0: no warning
    } cases[] = {
        {"tagged 佐藤", "-o", "tel:1\n" + zortest::utf8("name:佐藤\n"), 2},
        {"CSV 田中", "-c", zortest::utf8("\"田中\",\"03\"\n"), 1},
        {"CSV 渡辺, 東京都港区", "-c",
         "\"Abe\",\"1\"\n" + zortest::utf8("\"渡辺\",\"03\",\"\",\"\",\"東京都港区\"\n"), 2},
        {"tagged あい", "-o", zortest::utf8("name:あい\n"), 1},
        {"real Shift-JIS (the demo's CSV)", "-c",
         zortest::read_file(std::string(ZOR_SOURCE_DIR) + "/demo/address.csv"), 0},
        {"ASCII only", "-o", "name:Abe\ntel:1\n", 0},
    };
    for (const Case& c : cases) {
        zortest::TempDir dir;
        zortest::write_file(dir.file("in.txt"), c.text);
        RunResult r = zorbat({c.mode, "in.txt"}, sjis_run_in(dir));
        EXPECT_EQ(r.exit_code, 0) << c.what << r.err;
        EXPECT_TRUE(zortest::file_exists(dir.file("ADDRESS.KEY"))) << c.what;
        if (c.warned_line == 0) {
            EXPECT_EQ(r.err, "") << c.what;
            continue;
        }
        EXPECT_EQ(r.err, "注意: in.txt の " + std::to_string(c.warned_line) +
                             " 行目は UTF-8 のようです。Shift-JIS として登録します。"
                             "UTF-8 のファイルなら変換して登録し直して下さい:  " +
                             convert + "\n")
            << c.what;
        EXPECT_EQ(r.out.find("UTF-8"), std::string::npos) << c.what << ": standard output as ever";
    }
}

// A UTF-8 file with a byte order mark (Excel's "CSV UTF-8") is refused with a command that
// cuts the mark off first, as iconv refuses it: with the real iconv, its output registers
// without a word.
TEST(ZorbatNoGarbage, TheConversionOfAFileWithAByteOrderMarkWorks) {
    zortest::TempDir dir;
    zortest::write_file(dir.file("in.txt"),
                        "\xEF\xBB\xBF" + zortest::utf8("\"山田太郎\",\"03-1234-5678\"\r\n"));
    RunResult r = zorbat({"-c", "in.txt"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 255);
    const std::string command = "tail -c +4 in.txt | iconv -f UTF-8 -t CP932 > in.txt.sjis";
    EXPECT_EQ(
        r.err,
        "in.txt の 1 行目は Shift-JIS ではありません (UTF-8 のファイルです)。何も登録しません。"
        "\nShift-JIS に変換してから登録して下さい:  " +
            command + "\n");
    zortest::RunOptions shell;
    shell.cwd = dir.path();
    ASSERT_EQ(zortest::run("/bin/sh", {"-c", command}, shell).exit_code, 0);
    EXPECT_EQ(zortest::read_file(dir.file("in.txt.sjis")), "\"山田太郎\",\"03-1234-5678\"\r\n");
    r = zorbat({"-c", "in.txt.sjis"}, sjis_run_in(dir));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(ZorbatNoGarbage, ABookOfAnotherScrambleConstantIsNeitherReadNorWritten) {
    zortest::TempDir dir;
    zortest::write_file(dir.file("a.txt"), "name:Abe\ntel:1\n");
    ASSERT_EQ(zorbat({"-o", "a.txt"}, sjis_run_in(dir)).exit_code, 0);
    const std::string keys = zortest::read_file(dir.file("ADDRESS.KEY"));
    const std::string records = zortest::read_file(dir.file("ADDRESS.REC"));

    RunOptions other = sjis_run_in(dir);
    other.env["ZOR_SCRAMBLE"] = "0x56";
    zortest::write_file(dir.file("b.txt"), "name:Baba\n");
    RunResult r = zorbat({"-o", "b.txt"}, other);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err,
              "ADDRESS.REC はスクランブル定数 85 で書かれていて、今の定数 86 では読めません。"
              "ZOR_SCRAMBLE=85 を指定して下さい。\n");
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.KEY")), keys);
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.REC")), records);

    other.env["ZOR_SCRAMBLE"] = "85";
    EXPECT_EQ(zorbat({"-o", "b.txt"}, other).exit_code, 0) << "the same constant, written";
}

TEST(ZorbatNoGarbage, ConversionWithoutSettingsTextExitsNonZero) {
    zortest::TempDir dir;
    RunOptions options = sjis_run_in(dir);
    options.env["HOME"] = dir.path();  // a user with no settings text anywhere
    options.env["XDG_CONFIG_HOME"] = std::nullopt;
    RunResult r = zorbat({"-w"}, options);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err,
              "zorlan.cfg が開けません。ZORLAN.SYS は作成しません。\n"
              "新しい住所録は zorbat --new-book で作れます。\n");
    EXPECT_FALSE(zortest::file_exists(dir.file("ZORLAN.SYS")));
}

}  // namespace
