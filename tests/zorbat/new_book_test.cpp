// zorbat --new-book makes a user's book, and an installed zorbat (its directory not
// writable) reads the user's settings text after the one beside it.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/environment.h"
#include "platform/os/forwarding_file_system.h"
#include "platform/testing/fake_machine.h"
#include "tests/support/book_bytes.h"
#include "tests/support/support.h"
#include "zorbat/base/run_state.h"
#include "zorbat/driver.h"

namespace {

class InstalledFileSystem final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    bool directory_writable(std::string_view path) override { return path != "/usr/bin/"; }
};

TEST(ZorbatUserDirectory, AnInstalledZorbatReadsTheUsersSettingsText) {
    platform::FakeMachine machine;
    platform::MemoryFileSystem& fs = machine.fs;
    platform::FakeEnvironment& env = machine.env;
    InstalledFileSystem installed(fs);
    platform::ScopedFileSystem scoped_fs(installed);
    for (const char* d : {"/usr", "/usr/bin", "/home", "/home/u", "/home/u/.config",
                          "/home/u/.config/zorlan", "/work"})
        fs.make_directory(d);
    env.set_own_path("/usr/bin/zorbat");
    env.set("HOME", "/home/u");
    fs.write_file("/usr/bin/ZORLAN.cfg", "dbms\t\t/system/\t\ntemp\t\t/tmp/\t\n");
    fs.write_file("/home/u/.config/zorlan/ZORLAN.cfg", "dbms\t\t/home/u/book/\t\n");
    zorbat::zorbat_main({"-w"});
    EXPECT_STREQ(zorbat::run_state().dbms, "/home/u/book/");
    EXPECT_STREQ(zorbat::run_state().temp, "/tmp/") << "what the user's text leaves alone";
}

// A writable program directory (a prefix such as ~/.local): the user's settings text is read
// when neither the program's directory nor the current one has one, and then only.
TEST(ZorbatUserDirectory, AWritableProgramDirectoryReadsTheUsersTextOnlyWhenThereIsNoOther) {
    platform::FakeMachine machine;
    platform::MemoryFileSystem& fs = machine.fs;
    platform::FakeEnvironment& env = machine.env;
    for (const char* d :
         {"/usr", "/usr/bin", "/home", "/home/u", "/home/u/.config", "/home/u/.config/zorlan"})
        fs.make_directory(d);
    env.set_own_path("/usr/bin/zorbat");
    env.set("HOME", "/home/u");
    fs.write_file("/home/u/.config/zorlan/zorlan.cfg", "dbms\t\t/home/u/book/\t\n");
    zorbat::zorbat_main({"-w"});
    EXPECT_STREQ(zorbat::run_state().dbms, "/home/u/book/");
    for (const char* own : {"/usr/bin/ZORLAN.cfg", "/ZORLAN.cfg"}) {
        fs.write_file(own, "temp\t\t/tmp/\t\n");
        zorbat::zorbat_main({"-w"});
        EXPECT_STREQ(zorbat::run_state().dbms, "") << own << ": the user's not read";
        EXPECT_STREQ(zorbat::run_state().temp, "/tmp/") << own;
        fs.remove(own);
    }
}

// zorbat -w without a settings text in the current directory: the written line, and what to
// do instead: run it where the user's settings text is, or make a new book when there is
// none anywhere zorbat looks.
TEST(ZorbatUserDirectory, ASettingsConversionWithoutATextSaysWhatToDo) {
    platform::FakeMachine machine;
    platform::MemoryFileSystem& fs = machine.fs;
    platform::FakeEnvironment& env = machine.env;
    platform::CaptureConsole& console = machine.console;
    for (const char* d : {"/usr", "/usr/bin", "/home", "/home/u", "/work"})
        fs.make_directory(d);
    env.set_own_path("/usr/bin/zorbat");
    env.set("HOME", "/home/u");
    const std::string written = "zorlan.cfg が開けません。ZORLAN.SYS は作成しません。\n";
    EXPECT_EQ(zorbat::zorbat_main({"-w"}), zorbat::kExitFailed);
    EXPECT_EQ(console.err, written + "新しい住所録は zorbat --new-book で作れます。\n");

    fs.make_directory("/home/u/.config/zorlan");
    fs.write_file("/home/u/.config/zorlan/zorlan.cfg", "dbms\t\t/home/u/book/\t\n");
    console.err.clear();
    EXPECT_EQ(zorbat::zorbat_main({"-w"}), zorbat::kExitFailed);
    EXPECT_EQ(console.err,
              written +
                  "設定ファイルは /home/u/.config/zorlan/zorlan.cfg です。そのディレクト"
                  "リで zorbat -w を実行して下さい。\n");
    EXPECT_FALSE(fs.file_exists("/ZORLAN.SYS"));
}

// The real program on a real directory tree: HOME is a temporary directory.
TEST(ZorbatNewBook, MakesTheSettingsTheEnvironmentFileAndAnEmptyBookOnce) {
    zortest::TempDir home;
    zortest::RunOptions options;
    options.cwd = home.path();
    options.env["HOME"] = home.path();
    options.env["XDG_CONFIG_HOME"] = std::nullopt;
    options.env["XDG_DATA_HOME"] = std::nullopt;
    options.env["ZOR_CONSOLE"] = "sjis";
    zortest::RunResult r = zortest::run(zortest::built_program("zorbat"), {"--new-book"}, options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string settings = home.path() + "/.config/zorlan/";
    const std::string data = home.path() + "/.local/share/zorlan/";
    EXPECT_EQ(r.out, "新しい住所録を作りました。\n  設定    " + settings +
                         "  (zorlan.cfg, ZORLAN.SYS)\n  データ  " + data + "\n");
    const std::string block = zortest::read_file(settings + "ZORLAN.SYS");
    ASSERT_EQ(block.size(), 1026u);
    namespace env_at = zortest::env_at;
    EXPECT_EQ(block.substr(env_at::dbms.offset, data.size() + 1), data + '\0') << "dbms";
    EXPECT_EQ(block.substr(env_at::editor.offset, 3), std::string("vi\0", 3)) << "editor";
    EXPECT_NE(zortest::read_file(settings + "zorlan.cfg").find("\r\ndbms\t"), std::string::npos);
    for (const char* file : {"ADDRESS.REC", "ADDRESS.KEY", "ZORNOTE.REC", "ZORNOTE.KEY"}) {
        EXPECT_TRUE(zortest::file_exists(data + file)) << file;
    }
    // Its card store: an empty vdir collection with its name, and the state of no card.
    EXPECT_EQ(zortest::read_file(data + "CARDS/displayname"), "zorlan");
    EXPECT_EQ(zortest::read_file(data + "CARDS.SYN"), "zorlan-cards 1 3.0\n");

    // A second run leaves the book as it is.
    zortest::write_file(data + "ADDRESS.KEY", "x");
    r = zortest::run(zortest::built_program("zorbat"), {"--new-book"}, options);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err, settings + "zorlan.cfg が既にあります。今の住所録はそのままにします。\n");
    EXPECT_EQ(zortest::read_file(data + "ADDRESS.KEY"), "x");
}

// zorlan puts the data directory in front of "ADDRESS" and "ZORNOTE" in names of 64 bytes:
// a book whose directory leaves no room for them would be made, and zorlan would refuse it.
TEST(ZorbatNewBook, ABookZorlanCouldNotOpenIsNotMade) {
    zortest::TempDir home;
    zortest::RunOptions options;
    options.cwd = home.path();
    options.env["HOME"] = home.path();
    options.env["XDG_CONFIG_HOME"] = home.path() + "/config";
    options.env["ZOR_CONSOLE"] = "sjis";
    const std::size_t fixed = home.path().size() + std::string("/zorlan/").size() + 1;
    ASSERT_LT(fixed + 1, 56u);
    for (const std::size_t length : {57u, 63u, 56u}) {
        const std::string share = home.path() + "/" + std::string(length - fixed, 'd');
        const std::string data = share + "/zorlan/";
        ASSERT_EQ(data.size(), length);
        options.env["XDG_DATA_HOME"] = share;
        const zortest::RunResult r =
            zortest::run(zortest::built_program("zorbat"), {"--new-book"}, options);
        if (length == 56) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_TRUE(zortest::file_exists(data + "ZORNOTE.KEY"));
            continue;
        }
        EXPECT_EQ(r.exit_code, 255) << length;
        EXPECT_EQ(r.err,
                  data +
                      ": データディレクトリの名前が長すぎます (56 バイトまで)。XDG_DATA_HOME "
                      "で短い場所を指定して下さい。\n");
        EXPECT_FALSE(zortest::file_exists(data + "ADDRESS.KEY")) << length;
        EXPECT_FALSE(zortest::file_exists(home.path() + "/config/zorlan/ZORLAN.SYS")) << length;
    }
}

}  // namespace
