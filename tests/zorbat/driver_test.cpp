// The batch driver in-process, on the in-memory file system with a recording runner in
// place of zorsift.
#include "zorbat/driver.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_machine.h"
#include "zorbat/base/run_state.h"

namespace {

using platform::Redirect;

// gtest builds a new fixture for each test, so files, environment, console text and recorded
// commands start empty each time. Within one test they pile up from run to run, which is why the
// loops below clear what they compare.
class Driver : public ::testing::Test, protected platform::FakeMachine {
  protected:
    void SetUp() override {
        // /zor stands for the directory the program was started from. The driver finds zorsift and
        // the second zorlan.cfg there, apart from the current directory that plain file names
        // refer to.
        fs.make_directory("/zor");
        env.set_own_path("/zor/zorbat");
    }
    // The words come without the program name. The result is the value before the system cuts it
    // to a byte: the -1 and -2 seen here leave a real process as 255 and 254.
    int run(std::vector<std::string> words) { return zorbat::zorbat_main(words); }
};

TEST_F(Driver, NoArgumentRunsTheTaggedModeAndMissesTheFile) {
    // The empty brackets in the message show that a missing file word is treated as an empty name,
    // not as a usage error.
    EXPECT_EQ(run({}), -1);
    EXPECT_EQ(console.out, "\033*オリジナル形式  一  括  登  録  開  始\n");
    EXPECT_EQ(console.err, "登録ファイルが存在しません。[]\n");
}

TEST_F(Driver, UnknownLetterPrintsTheUsageOnly) {
    // --help is the usage asked for: exit code 0.
    for (const char* word : {"-q", "--help", "/?"}) {
        console.out.clear();
        EXPECT_EQ(run({word}), std::string(word) == "--help" ? 0 : -2) << word;
        // Eleven bytes are compared: two line ends, five of the colour sequence, the TAB and POM.
        // The rest of the usage text may change freely.
        EXPECT_EQ(console.out.substr(0, 11), "\n\n\033[33m\tPOM") << word;
        EXPECT_EQ(console.out.find("開  始"), std::string::npos) << word;
    }
    // Counted over all three runs, so none of these words may start a program.
    EXPECT_EQ(processes.commands.size(), 0u);
}

TEST_F(Driver, TheLastModeLetterWins) {
    // The pairs cover both ways letters can follow each other: {"-x", "-s"} in separate words ends
    // as the rebuild, "-sx" inside one word ends as the check, and "-ms" shows that s also
    // overrides the macro job.
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    // With no book to work on the rebuilds fail (255); the check reports it (0).
    const Case run_as[] = {
        {{"-x", "-s"}, "データベース再編集  "}, {{"-sx"}, "データベース CHECK  "},
        {{"-R"}, "データベース リカバリー  "},  {{"-@", "file"}, "データベース 強制リカバリー  "},
        {{"-S"}, "データベース再編集  "},       {{"-ms"}, "データベース再編集  "},
    };
    for (const Case& c : run_as) {
        console.out.clear();
        EXPECT_EQ(run(c.words), c.words[0] == "-sx" ? 0 : -1) << c.words[0];
        // Only the start banner is compared, up to and including its line end. Were there no line
        // end, npos + 1 would wrap to 0, and the empty string would fail the comparison.
        EXPECT_EQ(console.out.substr(0, console.out.find('\n') + 1),
                  "\033*" + std::string(c.message) + "開  始\n")
            << c.words[0];
    }
}

// /m, -m and -M are one option; a file name beside it is ignored.  (No ZORLAN.MAC here: the
// job says so on the console and the run still ends with 0.)
TEST_F(Driver, SlashMDashMAndCapitalMRunTheMacroJob) {
    // "-sm" and {"-s", "-m"} belong here by the same last-letter rule: m comes after s, so the
    // macro job runs and no rebuild starts.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"/m"}, {"-m", "file"}, {"-M"}, {"-sm"}, {"-s", "-m"}}) {
        console.out.clear();
        console.err.clear();
        EXPECT_EQ(run(words), 0) << words[0];
        EXPECT_EQ(console.out,
                  "\033*マクロ編集テキスト出力  開  始\nマクロ編集テキスト出力  終  了\n")
            << words[0];
        EXPECT_EQ(console.err,
                  "次のマクロ文に誤りがあります。\nZORLAN.MAC\nマクロ定義ファイルＯＰＥＮエラー\n"
                  "カレントディレクトリの ZORLAN.MAC も /zor/ZORLAN.MAC もありません。\n")
            << words[0];
    }
}

TEST_F(Driver, CsvIsSortedByZorsiftFromTheOwnDirectoryAndTheWorkFileErased) {
    // The rows are out of order on purpose. The driver does not sort them itself; it hands them to
    // zorsift and reads the file that comes back.
    fs.write_file("in.csv", "\"b\"\n\"a\"\n");
    processes.on_command = [&](const platform::CommandRequest& r) {
        // The fourth argument is the output file, so the runner leaves there what a real sort
        // would have made of in.csv.
        fs.write_file(r.args[3], "\"a\"\n\"b\"\n");
        return 0;
    };
    EXPECT_EQ(run({"-oc", "in.csv"}), 0);
    // ASSERT and not EXPECT, as the lines below index both commands and would read past the end if
    // one were missing.
    ASSERT_EQ(processes.commands.size(), 2u);
    const platform::CommandRequest& sort = processes.commands[0];
    EXPECT_EQ(sort.program, "/zor/zorsift");
    EXPECT_EQ(sort.args, (std::vector<std::string>{"/S", "/V", "in.csv", "sortout.zor"}));
    EXPECT_EQ(sort.output.kind, Redirect::Kind::null);
    EXPECT_EQ(processes.commands[1].program, "erase");
    EXPECT_EQ(processes.commands[1].args, std::vector<std::string>{"sortout.zor"});
    EXPECT_FALSE(fs.file_exists("sortout.zor"));
    // 24 is the length of the searched line with its line end, so the comparison stops right after
    // the sort and leaves out what the registration prints.
    EXPECT_EQ(console.out.substr(0, console.out.find("CSV Input File Sort End\n") + 24),
              "\033*ＣＳＶ形式  一  括  登  録  開  始\n"
              "\nCSV Input File Sort Start\nCSV Input File Sort End\n");
    EXPECT_TRUE(console.out.ends_with("\nＣＳＶ形式  一  括  登  録  終  了\n")) << console.out;
}

TEST_F(Driver, CsvInputProblems) {
    // No sort output: the work file cannot be opened, nothing is erased.
    fs.write_file("in.csv", "x\n");
    // The recording runner writes no output here, so this leftover is all that could be opened.
    // Old rows must not be registered as the new input, hence the open error expected below
    // although the file was there before the run.
    fs.write_file("sortout.zor", "left by an earlier run\n");
    EXPECT_EQ(run({"-c", "in.csv"}), -1);
    EXPECT_EQ(console.err, "sortout.zor File Open Error\n");
    // The one command is the sort. The erase belongs to the end sequence, which a failed open does
    // not reach.
    EXPECT_EQ(processes.commands.size(), 1u);
    EXPECT_EQ(console.out.find("終  了"), std::string::npos);

    // A work file of the sort as input: the end sequence would erase sortout.zor, zorsift
    // deletes SORTWK.TMP after its blocks.  Refused before anything happens.
    struct Case {
        const char* name;
        // The spelling the message uses for the work file. It stays the same however the user
        // wrote the name, which follows in brackets.
        const char* work_file;
    };
    const Case cases[] = {
        {"sortout.zor", "sortout.zor"},   {"SORTOUT.ZOR", "sortout.zor"},
        {"./sortout.zor", "sortout.zor"}, {"SORTWK.TMP", "SORTWK.TMP"},
        {"sortwk.tmp", "SORTWK.TMP"},
    };
    for (const Case& c : cases) {
        console.err.clear();
        console.out.clear();
        // Content of the user's own, so that the read after the run shows whether the refusal came
        // before anything overwrote or erased it.
        fs.write_file(c.name, "\"mine\"\n");
        EXPECT_EQ(run({"-c", c.name}), -1) << c.name;
        EXPECT_EQ(console.out, "") << c.name;
        EXPECT_EQ(console.err, std::string(c.work_file) +
                                   " は並べ替えの作業ファイル名です。別の名前にして下さい。[" +
                                   c.name + "]\n");
        EXPECT_EQ(fs.read_file(c.name), "\"mine\"\n") << c.name;
    }
    // Still the one sort from the first run above: none of the five refused names got as far as
    // zorsift.
    EXPECT_EQ(processes.commands.size(), 1u);
}

// zorsift reads a word that starts with "/" and a letter as an option and one that starts
// with "@" as a list of files: the name it gets must still be the user's file.
TEST_F(Driver, FileNamesReachZorsiftAsFileNames) {
    struct Case {
        const char* name;
        // The word zorsift must receive. Only a leading "/" is turned into a backslash, the later
        // ones stay, and a leading "@" gets ".\" put before it.
        const char* argument;
    };
    const Case cases[] = {
        {"in.csv", "in.csv"},
        {"/var/in.csv", "\\var/in.csv"},
        {"@in.csv", ".\\@in.csv"},
    };
    fs.make_directory("/var");
    processes.on_command = [&](const platform::CommandRequest& r) {
        // An empty sort output is enough: the run has no rows to register and still ends with 0.
        fs.write_file(r.args[3], "");
        return 0;
    };
    for (const Case& c : cases) {
        fs.write_file(c.name, "\"a\"\n");
        processes.commands.clear();
        EXPECT_EQ(run({"-c", c.name}), 0) << c.name;
        ASSERT_GE(processes.commands.size(), 1u) << c.name;
        EXPECT_EQ(processes.commands[0].args[2], c.argument) << c.name;
        // The rewritten name must lead to the same file, which works because the file system takes
        // the backslash as a separator too.
        EXPECT_TRUE(fs.file_exists(processes.commands[0].args[2])) << c.name;
    }
}

TEST_F(Driver, AScrambleSettingThatIsNoConstantStopsTheRun) {
    // 0x1FF is 511, a well-formed number but above the limit of 255.
    env.set("ZOR_SCRAMBLE", "0x1FF");
    // With a settings text present, -w has its input, so the missing ZORLAN.SYS below is due to
    // the refused setting.
    fs.write_file("zorlan.cfg", "");
    EXPECT_EQ(run({"-w"}), -1);
    EXPECT_EQ(console.err, "ZOR_SCRAMBLE=0x1FF は使えません。0 から 255 の数を指定して下さい。\n");
    EXPECT_EQ(console.out, "");
    EXPECT_FALSE(fs.file_exists("ZORLAN.SYS"));
}

TEST_F(Driver, ASecondFileNameIsRefused) {
    // Neither file exists, yet the message is about the second name: the words are checked before
    // a file is looked for.
    EXPECT_EQ(run({"-o", "a.txt", "b.txt"}), -1);
    EXPECT_EQ(console.err, "ファイル名は一つだけ指定して下さい。[b.txt]\n");
    EXPECT_EQ(console.out, "");
}

TEST_F(Driver, FileNameIgnoredByTheConversion) {
    fs.write_file("zorlan.cfg", "time\t\t5\t\n");
    // whatever.txt does not exist, and the run still ends with 0 because -w reads zorlan.cfg
    // whatever name is given.
    EXPECT_EQ(run({"-w", "whatever.txt"}), 0);
    EXPECT_EQ(console.out,
              "\033*住所録環境ファイルカスタム  開  始\n住所録環境ファイルカスタム  終  了\n");
    EXPECT_EQ(fs.read_file("ZORLAN.SYS").size(), 1026u);
    // Without a settings text the run ends with the end banner, and with -1: no
    // environment file was written.
    fs.remove("zorlan.cfg");
    console.out.clear();
    EXPECT_EQ(run({"-W"}), -1);
    EXPECT_TRUE(console.out.ends_with("住所録環境ファイルカスタム  終  了\n")) << console.out;
}

TEST_F(Driver, StartupSettingsFromTheProgramDirectoryThenTheCurrentOne) {
    struct Case {
        const char* what;
        const char* beside_program;  // nullptr: none
        const char* current;
        const char* dbms;
        const char* temp;
    };
    const Case cases[] = {
        {"both: the current directory wins", "dbms\t\t/d1/\t\ntemp\t\t/t1/\t\n", "dbms\t\t/d2/\t\n",
         "/d2/", "/t1/"},
        {"beside the program only", "dbms\t\t/d1/\t\n", nullptr, "/d1/", ""},
        {"in the current directory only", nullptr, "temp\t\t/t2/\t\ndbms\t\tNULL\t\n", "", "/t2/"},
        {"other keys and comments are ignored", nullptr,
         "!dbms\t\t/x/\t\ndbmsdir\t\t/y/\t\nname\t\tz\t\n", "/y/", ""},
    };
    for (const Case& c : cases) {
        // Removed and written under different spellings, which relies on the file system ignoring
        // case. Without the removal the second case would still find /d2/ in the current directory
        // and miss its /d1/.
        fs.remove("/zor/ZORLAN.cfg");
        fs.remove("zorlan.cfg");
        if (c.beside_program != nullptr) fs.write_file("/zor/zorlan.CFG", c.beside_program);
        if (c.current != nullptr) fs.write_file("ZORLAN.CFG", c.current);
        // -w itself fails without a settings text in the current directory.
        EXPECT_EQ(run({"-w"}), c.current != nullptr ? 0 : -1) << c.what;
        // Read after the run, and each run has to start it anew: the first case leaves /t1/ in
        // temp, the second expects it empty. The two files are merged key by key, so the first
        // case takes dbms from one and temp from the other.
        const zorbat::RunState& s = zorbat::run_state();
        EXPECT_STREQ(s.dbms, c.dbms) << c.what;
        EXPECT_STREQ(s.temp, c.temp) << c.what;
        // The base is plain joining with no separator added: "/d2/" gives "/d2/ADDRESS", and an
        // empty dbms gives "ADDRESS" in the current directory.
        EXPECT_EQ(s.address_base, std::string(c.dbms) + "ADDRESS") << c.what;
        EXPECT_EQ(s.note_base, std::string(c.dbms) + "ZORNOTE") << c.what;
    }
}

TEST_F(Driver, IntegrityInstallSwitchOnlyCountsBeforeU) {
    fs.set_clock_stamp(platform::DosStamp::from_fields(2024, 5, 1, 10, 0, 0));
    fs.write_file("/zor/zorbat", std::string(64, 'z'));
    EXPECT_EQ(run({"-ui"}), -2);
    EXPECT_EQ(fs.read_file("/zor/zorbat").size(), 64u) << "checked, not installed";
    EXPECT_EQ(console.out,
              "/zor/zorbat Ver 2.50   By Q.Harubo ウイルスチェックを行います。\n"
              "\033[33m\t作成年月日  不一致\033[m\n");
    console.out.clear();
    // Here i stands before u, so the program file grows from 64 to 84 bytes. The unknown -q after
    // it prints no usage, as the exact output below shows.
    EXPECT_EQ(run({"-iu", "-q"}), -2);
    EXPECT_EQ(fs.read_file("/zor/zorbat").size(), 84u);
    EXPECT_EQ(console.out,
              "/zor/zorbat Ver 2.50   By Q.Harubo ウイルスチェックを行います。\n"
              "/zor/zorbat Ver 2.50   By Q.Haruboは、正常だよ\n");
}

}  // namespace
