// An installed zorlan, whose program directory its user cannot write: the user's settings
// directory ($XDG_CONFIG_HOME/zorlan, else ~/.config/zorlan) stands in for it for the user's
// own files.  A writable program directory (the build folder, the demo) works as ever.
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

TEST_F(UserDirectory, AWritableProgramDirectoryIsUsedAsEver) {
    // The memory file system lets its user write everywhere: the user's file is not read,
    // and without one beside the program or here the run ends as it always did.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(255), "");
}

}  // namespace
