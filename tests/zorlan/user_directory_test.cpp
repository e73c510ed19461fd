// An installed zorlan, whose program directory its user cannot write: the user's settings
// directory ($XDG_CONFIG_HOME/zorlan, else ~/.config/zorlan) stands in for it for the user's
// own files.  Where the program's directory is writable, the settings directory is the
// place looked in last.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/forwarding_file_system.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/external_tool.h"
#include "zorlan/program.h"
#include "zorlan/run_state.h"

namespace {

namespace env_at = zortest::env_at;
using zortest::EnvironmentBlock;

// The memory file system with /zor/ (the program directory) not writable.
class InstalledFileSystem final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    bool directory_writable(std::string_view path) override { return path != "/zor/"; }
};

class UserDirectory : public zortest::ZorlanTest {
  protected:
    // zorlan closes the book through the file system it opened it with: before that one goes.
    ~UserDirectory() override { zorlan::end_program(); }
    UserDirectory() {
        env_.set("HOME", "/home/u");
        fs_.make_directory("/home");
        fs_.make_directory("/home/u");
        fs_.make_directory("/home/u/.config");
        fs_.make_directory("/home/u/.config/zorlan");
        fs_.remove("/zor/ZORLAN.sys");
        EnvironmentBlock users;
        users.string(env_at::editor, "mi").number(env_at::time, 60);
        write_environment(users, "/home/u/.config/zorlan/ZORLAN.SYS");
    }
    InstalledFileSystem installed_{fs_};
};

TEST_F(UserDirectory, AnInstalledProgramReadsTheUsersEnvironmentFile) {
    platform::ScopedFileSystem scoped(installed_);
    ASSERT_EQ(start(), 0);
    const zorlan::RunSettings& s = zorlan::run_state().settings;
    EXPECT_STREQ(s.files_directory, "/home/u/.config/zorlan/");
    EXPECT_STREQ(s.editor_command, "mi");
    EXPECT_EQ(s.idle_time, 60);

    // The templates are the user's too.
    zorlan::run_external_tool(zorlan::kToolDefinitionFile);
    ASSERT_EQ(processes_.starts.size(), 1u);
    EXPECT_EQ(processes_.starts[0].argv.back(), "/home/u/.config/zorlan/ADDRESS.DEF");
}

TEST_F(UserDirectory, XdgConfigHomeIsTakenWhenItIsAnAbsolutePath) {
    platform::ScopedFileSystem scoped(installed_);
    fs_.make_directory("/cfg");
    fs_.make_directory("/cfg/zorlan");
    EnvironmentBlock other;
    other.string(env_at::editor, "ed");
    write_environment(other, "/cfg/zorlan/ZORLAN.SYS");
    env_.set("XDG_CONFIG_HOME", "/cfg");
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "ed");
    zorlan::end_program();
    zorlan::reset_run();

    env_.set("XDG_CONFIG_HOME", "relative/cfg");  // not taken: ~/.config again
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "mi");
}

TEST_F(UserDirectory, TheCurrentDirectoryStillWinsFieldByField) {
    platform::ScopedFileSystem scoped(installed_);
    EnvironmentBlock here;
    here.string(env_at::editor, "nano");
    write_environment(here, "/ZORLAN.SYS");
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "nano");
    EXPECT_EQ(zorlan::run_state().settings.idle_time, 60) << "the user's value where here has none";
}

// A writable program directory (the build folder, a prefix such as ~/.local): the user's
// environment file is read only when neither the program's directory nor the current one
// has one, so that a book with its own ZORLAN.SYS, as the demo's, is read as ever.
TEST_F(UserDirectory, AWritableProgramDirectoryReadsTheUsersFileOnlyWhenThereIsNoOther) {
    ASSERT_EQ(start(), 0);
    EXPECT_STREQ(zorlan::run_state().settings.files_directory, "/zor/");
    EXPECT_STREQ(zorlan::run_state().settings.editor_command, "mi");
    EXPECT_EQ(zorlan::run_state().settings.idle_time, 60);
    zorlan::end_program();
    zorlan::reset_run();

    for (const char* path : {"/ZORLAN.SYS", "/zor/ZORLAN.sys"}) {
        EnvironmentBlock own;
        own.string(env_at::editor, "nano");
        write_environment(own, path);
        ASSERT_EQ(start(), 0) << path;
        EXPECT_STREQ(zorlan::run_state().settings.editor_command, "nano") << path;
        EXPECT_NE(zorlan::run_state().settings.idle_time, 60) << path << ": the user's not read";
        zorlan::end_program();
        zorlan::reset_run();
        fs_.remove(path);
    }
}

// The user's templates are found there too, while the program's directory has none.
TEST_F(UserDirectory, AWritableProgramDirectoryFindsTheUsersTemplates) {
    fs_.write_file("/home/u/.config/zorlan/ADDRESS.DEF", "!\n");
    ASSERT_EQ(start(), 0);
    zorlan::run_external_tool(zorlan::kToolDefinitionFile);
    zorlan::run_external_tool(zorlan::kToolMacroFile);
    ASSERT_EQ(processes_.starts.size(), 2u);
    EXPECT_EQ(processes_.starts[0].argv.back(), "/home/u/.config/zorlan/ADDRESS.DEF");
    EXPECT_EQ(processes_.starts[1].argv.back(), "/zor/ZORLAN.MAC") << "a new one: beside zorlan";
    fs_.write_file("/zor/ADDRESS.DEF", "!\n");
    zorlan::run_external_tool(zorlan::kToolDefinitionFile);
    EXPECT_EQ(processes_.starts[2].argv.back(), "/zor/ADDRESS.DEF") << "the program's first";
}

}  // namespace
