// An install into a prefix its user can write (cmake --install --prefix ~/.local, as the
// installing page offers): zorbat --new-book makes the user's book in the settings and data
// directories, and zorbat and zorlan then work on it from another directory.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/support.h"
#include "tests/zorlan/tmux_zorlan.h"

namespace {

class InstalledBook : public zortest::TmuxZorlan {};

TEST_F(InstalledBook, ANewBookIsFoundFromAnyDirectory) {
    const std::string prefix = dir_.file("prefix");
    zortest::RunOptions quiet;
    ASSERT_EQ(
        zortest::run(ZOR_CMAKE_COMMAND, {"--install", ZOR_BINARY_DIR, "--prefix", prefix}, quiet)
            .exit_code,
        0);
    zortest::make_directory(dir_.file("home"));
    zortest::make_directory(dir_.file("elsewhere"));
    zortest::RunOptions options;
    options.cwd = dir_.file("elsewhere");
    options.env["HOME"] = dir_.file("home");
    options.env["XDG_CONFIG_HOME"] = std::nullopt;
    options.env["XDG_DATA_HOME"] = std::nullopt;
    options.env["ZOR_SCRAMBLE"] = std::nullopt;
    options.env["ZOR_CONSOLE"] = "sjis";
    const std::string zorbat = prefix + "/bin/zorbat";
    zortest::RunResult made = zortest::run(zorbat, {"--new-book"}, options);
    ASSERT_EQ(made.exit_code, 0) << made.err;

    zortest::write_file(dir_.file("elsewhere/in.txt"), "name:青木一郎\ntel:03-1234\n");
    zortest::RunResult stored = zortest::run(zorbat, {"-o", "in.txt"}, options);
    EXPECT_EQ(stored.exit_code, 0) << stored.err;
    zortest::RunResult checked = zortest::run(zorbat, {"-x"}, options);
    EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
    EXPECT_FALSE(zortest::file_exists(dir_.file("elsewhere/ADDRESS.KEY")));
    EXPECT_TRUE(zortest::file_exists(dir_.file("home/.local/share/zorlan/ADDRESS.KEY")));

    // zorlan in the test's directory, which has no book of its own.
    start("", "HOME='" + dir_.file("home") + "' XDG_CONFIG_HOME= XDG_DATA_HOME=",
          prefix + "/bin/zorlan");
    ASSERT_TRUE(wait_for("青木一郎")) << screen();
    keys({"Escape"});
    EXPECT_EQ(exit_line(), "exit=0\n");
}

// cmake --install --prefix ~/.local, then zorbat --new-book: the book's data directory
// (~/.local/share/zorlan) holds the book and nothing the install put there; the new book
// has the phone-list macro as its ZORLAN.MAC, so that zorbat -m (Macr) has a macro to run
// at once; and zorbat -x says the new book is empty rather than missing.
TEST_F(InstalledBook, AnInstallIntoTheHomeAndANewBookReadyForUse) {
    const std::string home = dir_.file("home");
    const std::string prefix = home + "/.local";
    zortest::RunOptions quiet;
    ASSERT_EQ(
        zortest::run(ZOR_CMAKE_COMMAND, {"--install", ZOR_BINARY_DIR, "--prefix", prefix}, quiet)
            .exit_code,
        0);
    zortest::make_directory(dir_.file("elsewhere"));
    zortest::RunOptions options;
    options.cwd = dir_.file("elsewhere");
    options.env["HOME"] = home;
    options.env["XDG_CONFIG_HOME"] = std::nullopt;
    options.env["XDG_DATA_HOME"] = std::nullopt;
    options.env["ZOR_SCRAMBLE"] = std::nullopt;
    options.env["ZOR_CONSOLE"] = "sjis";
    const std::string zorbat = prefix + "/bin/zorbat";
    zortest::RunResult made = zortest::run(zorbat, {"--new-book"}, options);
    ASSERT_EQ(made.exit_code, 0) << made.err;

    const std::string data = prefix + "/share/zorlan/";
    for (const char* sample : {"zorlan.cfg", "ADDRESS.DEF", "ZORLAN.MAC"}) {
        EXPECT_FALSE(zortest::file_exists(data + sample)) << sample << " beside the book";
    }
    const std::string settings = home + "/.config/zorlan/";
    EXPECT_TRUE(zortest::file_exists(settings + "ADDRESS.DEF"));
    ASSERT_TRUE(zortest::file_exists(settings + "ZORLAN.MAC"));
    EXPECT_TRUE(zortest::read_file(settings + "ZORLAN.MAC") ==
                zortest::read_file(prefix + "/share/zorlan/macros/phone.mac"));

    zortest::RunResult checked = zortest::run(zorbat, {"-x"}, options);
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    EXPECT_NE(checked.out.find("住所録は空です。"), std::string::npos) << checked.out;
    EXPECT_EQ(checked.out.find("データーベースが、ありません"), std::string::npos) << checked.out;

    zortest::write_file(dir_.file("elsewhere/in.txt"), "name:青木一郎\ntel:03-1234\n");
    ASSERT_EQ(zortest::run(zorbat, {"-o", "in.txt"}, options).exit_code, 0);
    zortest::RunResult macro = zortest::run(zorbat, {"-m"}, options);
    EXPECT_EQ(macro.exit_code, 0) << macro.err;
    EXPECT_EQ(macro.err, "");
    EXPECT_NE(zortest::read_file(dir_.file("elsewhere/ADDRESS.TXT")).find("青木一郎"),
              std::string::npos)
        << "the phone list of the book";
}

}  // namespace
