// Where zorbat -m reads its macro and writes its output.
#include <gtest/gtest.h>

#include "platform/os/forwarding_file_system.h"
#include "tests/zorbat/macro_fixture.h"

namespace {

using zortest::macro_console;
using zortest::MacroFixture;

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
              "次のマクロ文に誤りがあります。\nZORLAN.MAC\nマクロ定義ファイルＯＰＥＮエラー\n");
    EXPECT_FALSE(fs.file_exists("/scratch/ADDRESS.TXT"));
}

TEST_F(MacroFiles, AFileNameArgumentIsIgnored) {
    fs.write_file("ZORLAN.MAC", "x\n");
    EXPECT_EQ(zorbat::zorbat_main({"-m", "whatever.txt"}), 0);
    EXPECT_EQ(output(), "x\n");
}

}  // namespace
