// "@list" input: the listed files are joined with TYPE into SORTWK.TMP and sorted together.
#include <string>
#include <vector>

#include "tests/zorsift/sift_fixture.h"

namespace zortest::sift {
namespace {

class SiftListTest : public SiftTest {
  protected:
    SiftListTest() : runner(fs) { previous = platform::install_processes(&runner); }
    ~SiftListTest() override { platform::install_processes(previous); }

    FakeTypeRunner runner;
    platform::ProcessRunner* previous;
};

TEST_F(SiftListTest, ListedFilesAreJoinedAndSortedTogether) {
    fs.write_file("one.txt", "pear\r\napple\r\n");
    fs.write_file("two & more.txt", "fig\r\n");
    fs.write_file("list", "one.txt\r\n\r\ntwo & more.txt");  // a blank line, no last line end
    fs.write_file("SORTWK.TMP", "stale\r\n");                // from an earlier run
    ASSERT_EQ(run({"/V", "@list", "out"}), 0) << console.err;
    EXPECT_EQ(fs.read_file("out"), "apple\r\nfig  \r\npear \r\n");
    EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
    EXPECT_NE(console.out.find("Sort   : [SORTWK.TMP --> out]\n"), std::string::npos);

    ASSERT_EQ(runner.requests.size(), 2u);
    const platform::CommandRequest& second = runner.requests[1];
    EXPECT_EQ(second.program, "TYPE");
    EXPECT_EQ(second.args, std::vector<std::string>{"two & more.txt"});
    EXPECT_EQ(second.output.kind, platform::Redirect::Kind::append);
    EXPECT_EQ(second.output.path, "SORTWK.TMP");
}

// Sorted through the disk onto a device, the runs go into the work file after the joined
// input it holds.
TEST_F(SiftListTest, ListedFilesSortedThroughTheDiskOntoADevice) {
    std::string one, two;
    for (int i = 0; i < 700; ++i)
        (i % 2 ? one : two) += records_of({std::to_string((i * 389) % 700 + 1000)}, 100);
    fs.write_file("one.dat", one);
    fs.write_file("two.dat", two);
    fs.write_file("list", "one.dat\ntwo.dat\n");
    fs.make_device("dev");
    ASSERT_EQ(run({"/S", "@list", "dev"}, kOnDisk), 0) << console.err;
    std::vector<std::string> keys;
    for (int k = 1000; k < 1700; ++k)
        keys.push_back(std::to_string(k));
    EXPECT_EQ(fs.read_file("dev"), records_of(keys, 100));
    platform::FileInfo info;
    ASSERT_EQ(fs.stat("dev", info), 0);
    EXPECT_FALSE(info.regular) << "still the device";
    EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
}

// The joined files are the user's data: a work file that is someone else's (or a link) is
// not written into.
TEST_F(SiftListTest, AWorkFileThatIsNotTheUsersOwnIsRefused) {
    fs.write_file("one.txt", "b\r\na\r\n");
    fs.write_file("list", "one.txt\n");
    fs.write_file("SORTWK.TMP", "theirs");
    fs.set_foreign("SORTWK.TMP", true);
    EXPECT_EQ(run({"/S", "@list", "out"}), 1);
    EXPECT_EQ(console.err, "Sort   : Tmp File Create Error SORTWK.TMP\n");
    EXPECT_EQ(fs.read_file("SORTWK.TMP"), "theirs");
    EXPECT_TRUE(runner.requests.empty());
}

TEST_F(SiftListTest, MissingFilesAreReportedAndEndTheRunWithOne) {
    fs.write_file("one.txt", "b\r\na\r\n");
    fs.write_file("list", "one.txt\nnone.txt\n");
    EXPECT_EQ(run({"/S", "@list", "out"}), 1);
    EXPECT_EQ(console.err, "SORTWK : ﾌｧｲﾙ list内の none.txtが見つかりません。\n");
    EXPECT_EQ(runner.requests.size(), 1u);  // the readable one was still joined
    EXPECT_FALSE(fs.file_exists("out"));

    EXPECT_EQ(run({"/S", "@nolist", "out"}), 1);
    EXPECT_EQ(console.err, "Sort   : ﾌｧｲﾙ nolistが見つかりません。\n");
}

TEST_F(SiftListTest, OutputNamedLikeTheJoinedInputIsRefused) {
    fs.write_file("one.txt", "b\r\na\r\n");
    fs.write_file("list", "one.txt\n");
    EXPECT_EQ(run({"/S", "@list", "sortwk.tmp"}), 1);
    EXPECT_EQ(console.err, "Sort   : Input File と Output File が同じではｿｰﾄ出来ません。\n");
}

// The work file itself as the list, or named in it: TYPE would read the file it appends to
// (a run that never ends), and emptying the work file first would sort nothing and report
// success.  Each is refused, the other listed files still joined, the run ends with 1.
TEST_F(SiftListTest, TheWorkFileCannotBeTheListNorBeListed) {
    fs.write_file("one.txt", "b\r\na\r\n");
    fs.write_file("list", "one.txt\nsortwk.tmp\n./SORTWK.TMP\n");
    EXPECT_EQ(run({"/S", "@list", "out"}), 1);
    EXPECT_EQ(console.err,
              "Sort   : ﾌｧｲﾙ list内の Work File sortwk.tmp は連結出来ません。\n"
              "Sort   : ﾌｧｲﾙ list内の Work File ./SORTWK.TMP は連結出来ません。\n");
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(runner.requests[0].args, std::vector<std::string>{"one.txt"});
    EXPECT_FALSE(fs.file_exists("out"));

    runner.requests.clear();
    fs.write_file("SORTWK.TMP", "one.txt\n");
    EXPECT_EQ(run({"/S", "@SortWk.Tmp", "out"}), 1);
    EXPECT_EQ(console.err, "Sort   : List File に Work File SORTWK.TMP は指定出来ません。\n");
    EXPECT_TRUE(runner.requests.empty());
    EXPECT_EQ(fs.read_file("SORTWK.TMP"), "one.txt\n");
    EXPECT_FALSE(fs.file_exists("out"));
}

}  // namespace
}  // namespace zortest::sift
