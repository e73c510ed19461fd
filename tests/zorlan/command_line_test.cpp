// The one-shot services of the command line, run on the built program.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/support.h"
#include "tests/zorlan/zorlan_fixture.h"

namespace {

using zortest::RunOptions;
using zortest::TempDir;

// A copy of the built program in a directory of its own, so that no environment file lies
// beside it and the integrity trailer can be appended to it.
class CommandLine : public ::testing::Test {
  protected:
    CommandLine() {
        program_ = dir_.file("zorlan");
        zortest::write_file(program_, zortest::read_file(zortest::built_program("zorlan")));
        zortest::make_executable(program_);
        options_.cwd = dir_.path();
        options_.env["ZOR_CONSOLE"] = "sjis";
        options_.env["ZOR_SCRAMBLE"] = std::nullopt;
    }
    zortest::RunResult run(const std::vector<std::string>& args) {
        return zortest::run(program_, args, options_);
    }

    TempDir dir_;
    std::string program_;
    RunOptions options_;
};

const std::string kUsage = std::string("\n\n\033[33m") + "\tPOMERIT  (Ver 2.50   By Q.Harubo)\n\n" +
                           "\t[Usage..]  ZORLAN [-snu] [PASSWARD]\n\n" +
                           "\t\t-s : パスワード登録機能有効\n" + "\t\t-n : モノクロ画面\n" +
                           "\t\t-u : ウイルス感染チェック　あまり信用しないでね。..(^.^)\n" +
                           "\t\tPASSWARD : 起動者パスワード\n" + "\n\n\033[m" +
                           "\t\tZORLAN_PASSWORD : PASSWARD 省略時の起動者パスワード\n";

TEST_F(CommandLine, UsageEndsWith254BeforeAnythingElse) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-?"}, {"/H"}, {"pw", "-nh"}, {"-xyz?"}}) {
        zortest::RunResult r = run(args);
        EXPECT_EQ(r.exit_code, 254) << args.back();
        EXPECT_EQ(r.out, zortest::without_colours(kUsage)) << args.back();
    }
}

// Without an environment file: the written lines, and where no settings file is anywhere
// zorlan and zorbat look (a new user), a line that names zorbat --new-book.
TEST_F(CommandLine, NoEnvironmentFileEndsWith255) {
    options_.env["HOME"] = dir_.path();
    options_.env["XDG_CONFIG_HOME"] = std::nullopt;
    const std::string written = std::string("\n\n") + "\tZORLAN.SYSが、存在しません。\n" +
                                "\tZORBAT -w を実行して、ZORLAN.SYSを作成して下さい。\n";
    zortest::RunResult r = run({});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, written + "\t新しい住所録は zorbat --new-book で作れます。\n" + "\n\n");
    // A settings text to convert: zorbat -w is the way.
    zortest::write_file(dir_.file("zorlan.cfg"), "dbms\t\tNULL\t\n");
    r = run({});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, written + "\n\n");
}

TEST_F(CommandLine, InstallThenCheckOrCheckOnly) {
    const std::string original = zortest::read_file(program_);
    // u before i: a check of a file without a trailer, nothing appended.
    zortest::RunResult checked = run({"-ui"});
    EXPECT_EQ(checked.exit_code, 254);
    EXPECT_NE(checked.out.find("ウイルスチェックを行います。\n"), std::string::npos);
    EXPECT_NE(checked.out.find("不一致"), std::string::npos);
    EXPECT_EQ(checked.out.find("は、正常だよ"), std::string::npos);
    EXPECT_EQ(zortest::read_file(program_), original);

    // i before u: the trailer is installed.
    zortest::RunResult installed = run({"-iu"});
    EXPECT_EQ(installed.exit_code, 254);
    EXPECT_NE(
        installed.out.find(program_ + " Ver 2.50   By Q.Harubo ウイルスチェックを行います。\n"),
        std::string::npos);
    EXPECT_NE(installed.out.find("は、正常だよ\n"), std::string::npos);
    const std::string after = zortest::read_file(program_);
    ASSERT_EQ(after.size(), original.size() + 20);
    EXPECT_EQ(after.substr(after.size() - 4), "uils");

    // The program still runs with its trailer, and the check now passes.
    zortest::RunResult again = run({"-u"});
    EXPECT_EQ(again.exit_code, 254);
    EXPECT_NE(again.out.find("は、正常だよ\n"), std::string::npos);
}

TEST_F(CommandLine, AScrambleSettingThatIsNoNumberIsRefused) {
    options_.env["ZOR_SCRAMBLE"] = "many";
    zortest::RunResult r = run({});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.err.find("ZOR_SCRAMBLE"), std::string::npos);
}

// A book in the directory, made by zorbat with the default constant; the environment file
// names the directory as the data directory.
void make_book(const TempDir& dir) {
    zortest::EnvironmentBlock block;
    block.string(zortest::env_at::dbms, dir.path() + "/");
    zortest::write_file(dir.file("ZORLAN.SYS"), block.bytes);
    zortest::write_file(dir.file("in.txt"), "name:Abe\n");
    RunOptions options;
    options.cwd = dir.path();
    options.env["ZOR_SCRAMBLE"] = std::nullopt;
    ASSERT_EQ(zortest::run(zortest::built_program("zorbat"), {"-o", "in.txt"}, options).exit_code,
              0);
}

// Standard input here is a pipe: zorlan says it needs a terminal instead of waiting for keys
// that never come.  A book of another scramble constant is refused before that.
TEST_F(CommandLine, NoTerminalAndAnotherScrambleConstantAreRefused) {
    make_book(dir_);
    options_.env["LC_ALL"] = "C.UTF-8";
    const std::string records = zortest::read_file(dir_.file("ADDRESS.REC"));
    options_.env["ZOR_SCRAMBLE"] = "7";
    zortest::RunResult r = run({});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err, zortest::utf8(dir_.path() +
                                   "/ADDRESS.REC はスクランブル定数 85 で書かれていて、今の定数 7 "
                                   "では読めません。ZOR_SCRAMBLE=85 を指定して下さい。\n"));
    EXPECT_EQ(zortest::read_file(dir_.file("ADDRESS.REC")), records);
    EXPECT_FALSE(zortest::file_exists(dir_.file("ZORNOTE.KEY"))) << "nothing opened";

    options_.env["ZOR_SCRAMBLE"] = std::nullopt;
    r = run({});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err, zortest::utf8("zorlan は端末で使う住所録です。標準入力が端末ではないので"
                                   "終了します。\n"));
}

// A damaged or random ZORLAN.SYS: the start-up line shows its bytes as text (\xNN for a
// control byte or a byte that is no character), never as bytes the terminal would obey.
TEST_F(CommandLine, OutsideBytesInTheStartUpLineAreShownAsText) {
    options_.env["LC_ALL"] = "C.UTF-8";
    const std::string hostile = std::string(
                                    "\x1b]0;owned\x07\x85\x9b"
                                    "2J") +
                                "東京\x7f";
    struct Case {
        std::string dbms;
        std::string line;
    };
    const Case cases[] = {
        {"/" + hostile + "/",
         "データディレクトリ /\\x1B]0;owned\\x07\\x85\\x9B2J東京\\x7F/ がありません。zorlan.cfg "
         "の dbms を直し、zorbat -w を実行して下さい。\n"},
        {std::string(60, 'x') + hostile,
         std::string(60, 'x') + "\\x1B]0: データディレクトリの名前が長すぎます。\n"},
    };
    for (const Case& c : cases) {
        zortest::EnvironmentBlock block;
        block.string(zortest::env_at::dbms, c.dbms);
        zortest::write_file(dir_.file("ZORLAN.SYS"), block.bytes);
        zortest::RunResult r = run({});
        EXPECT_EQ(r.exit_code, 255) << c.line;
        EXPECT_EQ(r.err, zortest::utf8(c.line));
        for (char byte : r.err) {
            const auto u = static_cast<unsigned char>(byte);
            EXPECT_TRUE(u >= 0x20 || byte == '\n') << "control byte " << int{u} << " in " << r.err;
        }
    }
}

}  // namespace
