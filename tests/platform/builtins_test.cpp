// The command interpreter's own commands on the in-memory file system.
#include <gtest/gtest.h>

#include "platform/os/command_builtins.h"
#include "platform/os/console.h"
#include "platform/testing/fake_machine.h"
#include "platform/testing/fake_processes.h"

namespace {

using platform::CommandRequest;
using platform::Redirect;

class Builtins : public ::testing::Test, protected platform::FakeMachine {
  protected:
    int run(const char* program, std::vector<std::string> args, Redirect output = {}) {
        CommandRequest request;
        request.program = program;
        request.args = std::move(args);
        request.output = std::move(output);
        return runner.run_command(request);
    }

    platform::RecordingProcesses runner;
};

TEST_F(Builtins, CopyReplacesTheTargetOrCopiesIntoADirectory) {
    fs.make_directory("/data");
    fs.make_directory("/jobs");
    fs.write_file("/data/ADDRESS.REC", std::string("rec\0\x1A\xFFtail", 10));
    fs.write_file("/jobs/zornew.rec", "a much longer old content");
    EXPECT_EQ(
        run("copy", {"/data/address.rec", "/jobs/zornew.rec"}, Redirect{Redirect::Kind::null, ""}),
        0);
    EXPECT_EQ(fs.read_file("/jobs/zornew.rec"), std::string("rec\0\x1A\xFFtail", 10));
    EXPECT_EQ(run("COPY", {"/data/ADDRESS.REC", "/jobs"}), 0);
    EXPECT_EQ(fs.read_file("/jobs/ADDRESS.REC"), std::string("rec\0\x1A\xFFtail", 10));

    EXPECT_EQ(run("copy", {"/data/missing", "/jobs/x"}), -1);
    EXPECT_FALSE(fs.file_exists("/jobs/x"));
    EXPECT_EQ(run("copy", {"/data/ADDRESS.REC", "/data/address.rec"}), -1) << "onto itself";
    EXPECT_EQ(fs.read_file("/data/ADDRESS.REC"), std::string("rec\0\x1A\xFFtail", 10));
    EXPECT_EQ(run("copy", {"/data/ADDRESS.REC", "NUL"}), 0);
    EXPECT_EQ(console.out, "");
}

TEST_F(Builtins, EraseTakesNamesLiterally) {
    fs.write_file("/a*b", "1");
    fs.write_file("/aXb", "2");
    fs.write_file("/sortout.zor", "3");
    EXPECT_EQ(run("erase", {"/a*b"}), 0);
    EXPECT_FALSE(fs.file_exists("/a*b"));
    EXPECT_TRUE(fs.file_exists("/aXb"));
    EXPECT_EQ(run("ERASE", {"/SORTOUT.ZOR"}), 0);
    EXPECT_FALSE(fs.file_exists("/sortout.zor"));
    EXPECT_EQ(run("erase", {"/sortout.zor"}), -1);
}

TEST_F(Builtins, TypeWritesUpToCtrlZToTheConsoleOrAppendsToAFile) {
    fs.write_file("/one.csv", "a,b\r\n\x1Aignored");
    fs.write_file("/two.csv", "c\n");
    EXPECT_EQ(run("TYPE", {"/one.csv"}), 0);
    EXPECT_EQ(console.out, "a,b\r\n");
    EXPECT_EQ(run("TYPE", {"/one.csv"}, Redirect{Redirect::Kind::append, "/SORTWK.TMP"}), 0);
    EXPECT_EQ(run("type", {"/two.csv"}, Redirect{Redirect::Kind::append, "/SORTWK.TMP"}), 0);
    EXPECT_EQ(fs.read_file("/SORTWK.TMP"), "a,b\r\nc\n");
    EXPECT_EQ(run("TYPE", {"/two.csv"}, Redirect{Redirect::Kind::file, "/SORTWK.TMP"}), 0);
    EXPECT_EQ(fs.read_file("/SORTWK.TMP"), "c\n");
    EXPECT_EQ(run("TYPE", {"/two.csv"}, Redirect{Redirect::Kind::file, "con"}), 0);
    EXPECT_EQ(console.out, "a,b\r\nc\n");
    EXPECT_EQ(run("TYPE", {"/missing"}, Redirect{Redirect::Kind::null, ""}), -1);
}

TEST_F(Builtins, TheFakeRecordsEveryRequestAndScriptsPrograms) {
    runner.on_command = [&](const CommandRequest& r) {
        fs.write_file(r.args.back(), "sorted");
        return 3;
    };
    EXPECT_EQ(run("/bin/zorsift", {"/S", "/V", "in.csv", "/sortout.zor"},
                  Redirect{Redirect::Kind::null, ""}),
              3);
    EXPECT_EQ(run("erase", {"/sortout.zor"}), 0);
    ASSERT_EQ(runner.commands.size(), 2u);
    EXPECT_EQ(runner.commands[0].program, "/bin/zorsift");
    EXPECT_EQ(runner.commands[0].output.kind, Redirect::Kind::null);
    EXPECT_EQ(runner.commands[1].program, "erase");
    EXPECT_FALSE(fs.file_exists("/sortout.zor"));
}

}  // namespace
