// lha is one of our own tools: the command interpreter finds the one beside the programs
// before any other lha on PATH, and the memo command lines run through it.
#include "platform/os/program_search.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "platform/testing/fake_environment.h"
#include "tests/lha/lzh_fixture.h"
#include "tests/support/support.h"

namespace {

using platform::CommandRequest;
using platform::Redirect;

class OwnDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.set_own_path(zortest::built_program("zorlan"));
        env_.set("PATH", "/usr/local/bin:/usr/bin:/bin");  // where another lha may live
    }
    platform::FakeEnvironment env_;
    platform::ScopedEnvironment scoped_{env_};
};

TEST_F(OwnDirectory, OurLhaIsFoundBeforeAnyOtherOnPath) {
    EXPECT_EQ(platform::find_program("lha", platform::Search::own_directory_then_path),
              platform::host_file_system().native_path(zortest::built_program("lha")));
    EXPECT_EQ(platform::find_program("LHA.EXE", platform::Search::own_directory_then_path),
              platform::host_file_system().native_path(zortest::built_program("lha")));
}

// "lha u -n2s %s.lzh %s" and "lha p -n2s %s.lzh > %s" as the memo editor asks for them.
TEST_F(OwnDirectory, TheMemoCommandLinesRunThroughTheCommandInterpreter) {
    zortest::TempDir dir;
    const std::string work = dir.file("zortmp@");
    const std::string memo = lhatest::japanese_text(3000);
    zortest::write_file(work, memo);

    CommandRequest pack;
    pack.program = "lha";
    pack.args = {"u", "-n2s", work + ".lzh", work};
    ASSERT_EQ(platform::processes().run_command(pack), 0);
    std::remove(work.c_str());

    CommandRequest unpack;
    unpack.program = "lha";
    unpack.args = {"p", "-n2s", work + ".lzh"};
    unpack.output = Redirect{Redirect::Kind::file, work};
    ASSERT_EQ(platform::processes().run_command(unpack), 0);
    EXPECT_TRUE(zortest::read_file(work) == memo);
}

}  // namespace
