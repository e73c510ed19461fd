// Where zorbat -m reads its macro and writes its output.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/os/dos_name.h"
#include "platform/os/forwarding_file_system.h"
#include "tests/support/support.h"
#include "tests/zorbat/macro_fixture.h"

namespace {

using zortest::macro_console;
using zortest::MacroFixture;

// The report of an OFILE name that is refused: the macro file being run, or a file of the
// book.
std::string refused(const std::string& name, bool macro_file) {
    return "次のマクロ文に誤りがあります。\n%OFILE(" + name + ")\n%OFILE ファイル名エラー (" +
           (macro_file ? "実行中のマクロファイルです" : "住所録のファイルです") + ")\n";
}

class MacroFiles : public MacroFixture {
  protected:
    void SetUp() override {
        MacroFixture::SetUp();
        store_small_book();
    }
};

TEST_F(MacroFiles, ASecondRunAppends) {
    EXPECT_EQ(run_macro("%READ()\n$NAME\n"), 0);
    EXPECT_EQ(run_macro("%READ()\n$NAME\n"), 0);
    EXPECT_EQ(output(), "Aoki\nAoki\n");
}

TEST_F(MacroFiles, TheOutputIsCreatedBeforeTheFirstLine) {
    EXPECT_EQ(run_macro("%OFILE(other.txt)\n"), 0);
    EXPECT_TRUE(fs.file_exists("/scratch/ADDRESS.TXT"));
    EXPECT_EQ(output(), "");
    EXPECT_TRUE(fs.file_exists("/scratch/other.txt"));
}

TEST_F(MacroFiles, OfileChoosesAFileOfTheWorkDirectoryOrTheConsole) {
    const std::string name63(63, 'n');
    EXPECT_EQ(run_macro("one\n%OFILE(list.txt)\ntwo\n%OFILE()\nthree\n%OFILE(" + name63 +
                        ")\nfour\n%OFILE(nul)\nfive\n%OFILE(con)\nsix\n%OFILE(list.txt)\nseven\n"),
              0);
    EXPECT_EQ(output(), "one\n");
    EXPECT_EQ(fs.read_file("/scratch/list.txt"), "two\nseven\n");
    EXPECT_EQ(fs.read_file("/scratch/" + name63), "four\n");
    EXPECT_EQ(console.out, macro_console("three\nsix\n"));
    EXPECT_FALSE(fs.file_exists("/scratch/nul"));
}

// OFILE names a file of the work directory or of a directory below it (either separator;
// a 5Ch trail byte is part of its character); only a name that leads out of it is refused.
TEST_F(MacroFiles, OfileWritesIntoDirectoriesBelowTheWorkDirectory) {
    fs.make_directory("/scratch/SUB");
    fs.make_directory("/scratch/SUB/DEEP");
    const std::string table = "\x95\x5C.TXT";  // 表.TXT: its trail byte is 5Ch
    EXPECT_EQ(run_macro("%OFILE(SUB\\X.TXT)\none\n%OFILE(sub/deep/y.txt)\ntwo\n%OFILE(" + table +
                        ")\nthree\n%OFILE(A..B.TXT)\nfour\n%OFILE(SUB\\.\\Z.TXT)\nfive\n"),
              0);
    EXPECT_EQ(fs.read_file("/scratch/SUB/X.TXT"), "one\n");
    EXPECT_EQ(fs.read_file("/scratch/SUB/DEEP/y.txt"), "two\n");
    EXPECT_EQ(fs.read_file("/scratch/" + table), "three\n");
    EXPECT_FALSE(fs.directory_exists("/scratch/\x95"));
    EXPECT_EQ(fs.read_file("/scratch/A..B.TXT"), "four\n");
    EXPECT_EQ(fs.read_file("/scratch/SUB/Z.TXT"), "five\n");
    EXPECT_EQ(output(), "");
}

// An output in a directory others may share (/tmp) is appended to only when it is this
// user's plain file: one marked as another user's, or as a link, is refused, named on
// standard error, and the job stops; nothing is written into it.
TEST_F(MacroFiles, AnOutputThatIsAnotherUsersFileOrALinkIsRefused) {
    fs.write_file("/scratch/ADDRESS.TXT", "theirs\n");
    fs.set_foreign("/scratch/ADDRESS.TXT", true);
    EXPECT_EQ(run_macro("%READ()\n$NAME $TEL\n"), 0);
    EXPECT_EQ(fs.read_file("/scratch/ADDRESS.TXT"), "theirs\n");
    EXPECT_EQ(console.err,
              "/scratch/ADDRESS.TXT はリンクか、このユーザーのふつうのファイルでは"
              "ないので、書き込みません。\n");
    fs.set_foreign("/scratch/ADDRESS.TXT", false);

    fs.make_directory("/scratch/SHARED");
    fs.set_foreign("/scratch/SHARED", true);
    EXPECT_EQ(run_macro("before\n%OFILE(SHARED/list.txt)\n%READ()\n$NAME\n"), 0);
    EXPECT_FALSE(fs.file_exists("/scratch/SHARED/list.txt"));
    EXPECT_EQ(console.err,
              "/scratch/SHARED/list.txt はリンクか、このユーザーのふつうのファイルで"
              "はないので、書き込みません。\n");
}

TEST_F(MacroFiles, ErrorsGoWhereTheOutputIs) {
    EXPECT_EQ(run_macro("%OFILE()\n%BOGUS\n"), 0);
    EXPECT_EQ(console.out, macro_console("次のマクロ文に誤りがあります。\n%BOGUS\n"
                                         "マクロ未定義エラー\n"));
    EXPECT_EQ(output(), "");
}

TEST_F(MacroFiles, AnOutputThatCannotBeOpenedStopsTheJobQuietly) {
    fs.write_file("/scratch/locked.txt", "");
    fs.set_read_only("/scratch/locked.txt", true);
    EXPECT_EQ(run_macro("one\n%OFILE(locked.txt)\ntwo\n%OFILE(after.txt)\n"), 0);
    EXPECT_EQ(output(), "one\n");
    EXPECT_FALSE(fs.file_exists("/scratch/after.txt"));
    EXPECT_EQ(console.out, macro_console(""));
    EXPECT_EQ(console.err, "");

    fs.set_read_only("/scratch/ADDRESS.TXT", true);
    EXPECT_EQ(run_macro("%OFILE(after.txt)\n"), 0);
    EXPECT_FALSE(fs.file_exists("/scratch/after.txt"));
    EXPECT_EQ(console.err, "");
}

TEST_F(MacroFiles, AFailedWriteIsReported) {
    fs.write_file("/scratch/ADDRESS.TXT", "");
    fs.fail_writes_after("/scratch/ADDRESS.TXT", 0, platform::file_error::kNoSpace);
    EXPECT_EQ(run_macro("one\n"), 0);
    EXPECT_EQ(console.err, "/scratch/ADDRESS.TXT に書き込めません。\n");
}

TEST_F(MacroFiles, TheCurrentDirectoryFirstThenTheProgramDirectory) {
    fs.write_file("/zor/ZORLAN.MAC", "program directory\n");
    EXPECT_EQ(run_macro("current directory\n"), 0);
    fs.remove("ZORLAN.MAC");
    EXPECT_EQ(zorbat::zorbat_main({"-m"}), 0);
    EXPECT_EQ(output(), "current directory\nprogram directory\n");

    // Neither: the user's settings directory's (where zorbat --new-book puts the user's files).
    for (const char* d : {"/home", "/home/u", "/home/u/.config", "/home/u/.config/zorlan"})
        fs.make_directory(d);
    env.set("HOME", "/home/u");
    fs.write_file("/home/u/.config/zorlan/ZORLAN.MAC", "settings directory\n");
    EXPECT_EQ(zorbat::zorbat_main({"-m"}), 0);
    fs.remove("/zor/ZORLAN.MAC");
    EXPECT_EQ(zorbat::zorbat_main({"-m"}), 0);
    EXPECT_EQ(output(),
              "current directory\nprogram directory\nprogram directory\nsettings directory\n");
}

// An output that is the macro file would be read back for ever, one that is a file of the
// book would damage it: either is refused as a bad name, whatever the case of its letters.
TEST_F(MacroFiles, AnOutputIsNeitherTheMacroFileNorAFileOfTheBook) {
    store_memo("Aoki", "memo");
    fs.write_file("/data/ADDRESS.LCK", "");
    const char* const book_files[] = {"ADDRESS.KEY", "ADDRESS.REC", "ZORNOTE.KEY", "ZORNOTE.REC",
                                      "ADDRESS.LCK"};
    std::vector<std::string> before;
    for (const char* f : book_files)
        before.push_back(fs.read_file(std::string("/data/") + f));
    auto expect_refused = [&](const std::string& work, const std::string& name) {
        SCOPED_TRACE(work + name);
        EXPECT_EQ(fs.read_file(work + "ADDRESS.TXT"),
                  refused(name, platform::dos_name::names_equal(name, "zorlan.mac")));
        fs.remove(work + "ADDRESS.TXT");
    };

    fs.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\ntemp\t\t/data/\t\n");
    for (const char* name :
         {"address.key", "Address.Rec", "ZORNOTE.KEY", "zornote.rec", "address.lck"}) {
        EXPECT_EQ(run_macro(std::string("%OFILE(") + name + ")\nline\n"), 0);
        expect_refused("/data/", name);
    }
    for (std::size_t i = 0; i < std::size(book_files); ++i)
        EXPECT_EQ(fs.read_file(std::string("/data/") + book_files[i]), before[i]) << book_files[i];

    // The macro file of the current directory (the work directory without temp), and the
    // one beside the program.
    fs.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\n");
    const std::string macro = "%OFILE(zorlan.mac)\nline\n";
    EXPECT_EQ(run_macro(macro), 0);
    expect_refused("", "zorlan.mac");
    EXPECT_EQ(fs.read_file("ZORLAN.MAC"), macro);
    fs.remove("ZORLAN.MAC");
    fs.write_file("/zor/ZORLAN.MAC", macro);
    fs.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\ntemp\t\t/zor/\t\n");
    EXPECT_EQ(zorbat::zorbat_main({"-m"}), 0);
    expect_refused("/zor/", "zorlan.mac");
    EXPECT_EQ(fs.read_file("/zor/ZORLAN.MAC"), macro);
}

// zorlan's memo work files: an output under their names would be appended to the memo
// being edited, or emptied by the next one.  Refused as a bad name, in any case.
TEST_F(MacroFiles, AnOutputIsNoMemoWorkFile) {
    fs.write_file("/scratch/zortmp@", "being edited\n");
    for (const char* name : {"zortmp@", "ZORTMP@", "zortmp@.lzh", "./Zortmp@.LZH"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run_macro(std::string("%OFILE(") + name + ")\n%READ()\n$NAME\n"), 0);
        EXPECT_EQ(output(), std::string("次のマクロ文に誤りがあります。\n%OFILE(") + name +
                                ")\n%OFILE ファイル名エラー (メモの作業ファイルです)\n");
        fs.remove("/scratch/ADDRESS.TXT");
    }
    EXPECT_EQ(fs.read_file("/scratch/zortmp@"), "being edited\n");
    EXPECT_FALSE(fs.file_exists("/scratch/zortmp@.lzh"));
}

// An installed zorbat: its directory is not the user's to write, so the macro file M.FL
// edits is in the user's settings directory, and that is the one that runs.
class InstalledFileSystem final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    bool directory_writable(std::string_view path) override { return path != "/zor/"; }
};

TEST_F(MacroFiles, AnInstalledZorbatRunsTheUsersMacroFile) {
    InstalledFileSystem installed(fs);
    platform::ScopedFileSystem scoped(installed);
    for (const char* d : {"/home", "/home/u", "/home/u/.config", "/home/u/.config/zorlan"})
        fs.make_directory(d);
    env.set("HOME", "/home/u");
    fs.write_file("/zor/ZORLAN.MAC", "program directory\n");
    fs.write_file("/home/u/.config/zorlan/ZORLAN.MAC", "settings directory\n");
    EXPECT_EQ(zorbat::zorbat_main({"-m"}), 0);
    EXPECT_EQ(output(), "settings directory\n");
}

TEST_F(MacroFiles, NoMacroFileIsReportedOnTheConsole) {
    EXPECT_EQ(zorbat::zorbat_main({"-m"}), 0);
    EXPECT_EQ(console.out, macro_console(""));
    EXPECT_EQ(console.err,
              "次のマクロ文に誤りがあります。\nZORLAN.MAC\nマクロ定義ファイルＯＰＥＮエラー\n"
              "カレントディレクトリの ZORLAN.MAC も /zor/ZORLAN.MAC もありません。\n");
    EXPECT_FALSE(fs.file_exists("/scratch/ADDRESS.TXT"));
}

TEST_F(MacroFiles, AFileNameArgumentIsIgnored) {
    fs.write_file("ZORLAN.MAC", "x\n");
    EXPECT_EQ(zorbat::zorbat_main({"-m", "whatever.txt"}), 0);
    EXPECT_EQ(output(), "x\n");
}

// On the disk the output is compared with the macro file and the book as files: another
// spelling of a name, or a link to a file of the book, is the file.
TEST(MacroFilesOnDisk, AnOutputIsNeverTheMacroFileOrABookFileHoweverNamed) {
    zortest::TempDir dir;
    zortest::write_file(dir.file("cards.vcf"), "BEGIN:VCARD\r\nFN:Aoki\r\nEND:VCARD\r\n");
    ASSERT_EQ(zortest::run(zortest::built_program("zorbat"), {"--import", "cards.vcf"},
                           zortest::sjis_run_in(dir))
                  .exit_code,
              0);
    zortest::make_symlink("ADDRESS.KEY", dir.file("link.txt"));
    const std::string key = zortest::read_file(dir.file("ADDRESS.KEY"));
    for (const std::string name : {"zorlan.mac", "link.txt"}) {
        SCOPED_TRACE(name);
        const std::string macro = "%OFILE(" + name + ")\n%READ()\n$NAME\n";
        zortest::write_file(dir.file("ZORLAN.MAC"), macro);
        const zortest::RunResult r =
            zortest::run(zortest::built_program("zorbat"), {"-m"}, zortest::sjis_run_in(dir));
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(zortest::read_file(dir.file("ZORLAN.MAC")), macro);
        EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.KEY")), key);
        EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.TXT")), refused(name, name == "zorlan.mac"));
        zortest::write_file(dir.file("ADDRESS.TXT"), "");
    }
}

// On the disk: a link under ADDRESS.TXT (to a file of the book, or anywhere), a second name
// of a book file, another user's file, or a link among the directories of an OFILE name is
// never written through.
TEST(MacroFilesOnDisk, AnOutputIsNeverWrittenThroughALinkOrIntoAnotherUsersFile) {
    zortest::TempDir dir;
    zortest::write_file(dir.file("cards.vcf"), "BEGIN:VCARD\r\nFN:Aoki\r\nEND:VCARD\r\n");
    ASSERT_EQ(zortest::run(zortest::built_program("zorbat"), {"--import", "cards.vcf"},
                           zortest::sjis_run_in(dir))
                  .exit_code,
              0);
    const std::string records = zortest::read_file(dir.file("ADDRESS.REC"));
    zortest::make_directory(dir.file("elsewhere"));
    zortest::write_file(dir.file("elsewhere/list.txt"), "kept\n");
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* macro;
        const char* named;
    };
    const auto remove = [&](const char* name) { std::remove(dir.file(name).c_str()); };
    const Case cases[] = {
        {"a link to the record file",
         [&] { zortest::make_symlink(dir.file("ADDRESS.REC"), dir.file("ADDRESS.TXT")); },
         "%READ()\n$NAME\n", "ADDRESS.TXT"},
        {"a link that leads nowhere yet",
         [&] { zortest::make_symlink(dir.file("elsewhere/made.txt"), dir.file("ADDRESS.TXT")); },
         "%READ()\n$NAME\n", "ADDRESS.TXT"},
        {"a second name of the record file",
         [&] { zortest::make_hard_link(dir.file("ADDRESS.REC"), dir.file("ADDRESS.TXT")); },
         "%READ()\n$NAME\n", "ADDRESS.TXT"},
        {"a directory link below the work directory",
         [&] { zortest::make_symlink(dir.file("elsewhere"), dir.file("out")); },
         "%OFILE(out/list.txt)\n%READ()\n$NAME\n", "out/list.txt"},
    };
    for (const Case& c : cases) {
        remove("ADDRESS.TXT");
        remove("out");
        c.plant();
        zortest::write_file(dir.file("ZORLAN.MAC"), c.macro);
        const zortest::RunResult r =
            zortest::run(zortest::built_program("zorbat"), {"-m"}, zortest::sjis_run_in(dir));
        EXPECT_EQ(r.exit_code, 0) << c.what;
        EXPECT_EQ(r.err, std::string(c.named) +
                             " はリンクか、このユーザーのふつうのファイルでは"
                             "ないので、書き込みません。\n")
            << c.what;
        EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.REC")), records) << c.what;
        EXPECT_EQ(zortest::read_file(dir.file("elsewhere/list.txt")), "kept\n") << c.what;
        EXPECT_FALSE(zortest::file_exists(dir.file("elsewhere/made.txt"))) << c.what;
    }
    if (zortest::is_superuser()) {
        remove("ADDRESS.TXT");
        zortest::write_file(dir.file("ADDRESS.TXT"), "");
        zortest::set_mode(dir.file("ADDRESS.TXT"), 0666);
        ASSERT_TRUE(zortest::set_owner(dir.file("ADDRESS.TXT"), 65534, 65534));
        zortest::write_file(dir.file("ZORLAN.MAC"), "%READ()\n$NAME\n");
        const zortest::RunResult r =
            zortest::run(zortest::built_program("zorbat"), {"-m"}, zortest::sjis_run_in(dir));
        EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.TXT")), "") << "another user's file";
        EXPECT_NE(r.err.find("ADDRESS.TXT はリンクか"), std::string::npos) << r.err;
    }
}

}  // namespace
