// Whole runs on the in-memory file system: the block and merge phases at their boundaries,
// the key rules, line mode, the argument rules and the output messages, each expected
// output written out or computed independently here.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/zorsift/reference.h"
#include "tests/zorsift/sift_fixture.h"
#include "zorsift/lap_time.h"

namespace zortest::sift {
namespace {

// Distinct keys in a scrambled order, so the sorted order is unambiguous.
std::vector<std::string> scrambled_keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        int v = (i * 7919) % count;
        keys.push_back("K" + std::to_string(100000 + v));
    }
    return keys;
}

std::string sorted_records(std::vector<std::string> keys, std::size_t r, bool descending) {
    std::sort(keys.begin(), keys.end());
    if (descending) std::reverse(keys.begin(), keys.end());
    return records_of(keys, r);
}

TEST_F(SiftTest, TwoFullBlocksOf655RecordsMergeIntoTheSortedInput) {
    std::vector<std::string> keys = scrambled_keys(1310);
    fs.write_file("in.dat", records_of(keys, 100));
    ASSERT_EQ(run({"in.dat", "out.dat"}), 0) << console.err;
    EXPECT_EQ(fs.read_file("out.dat"), sorted_records(keys, 100, false));
    EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
    EXPECT_EQ(console.out,
              "\n"
              "Sort   : [in.dat --> out.dat]\n"
              "Sort   : 100byte x 1310rec = 131000byte\n"
              "Block Read Count:     1 /     2 --> Read --> Sort --> Write --> OK\n"
              "Block Read Count:     2 /     2 --> Read --> Sort --> Write --> OK\n"
              "Merg Write Count:     1 /     2\n"
              "Merg Write Count:     2 /     2\n"
              "Sort   : Sort & Merg LAP Time 00:00:00.000\n");
    EXPECT_EQ(console.err, "");
}

// Through the disk, as the written algorithm goes: the blocks into the output, the merge in
// buffers of t records into the work file.
TEST_F(SiftTest, SixtySixRecordsOf1000BytesWriteAFullBufferThenTheLastRecord) {
    std::vector<std::string> keys = scrambled_keys(66);
    fs.write_file("in.dat", records_of(keys, 1000));
    fs.start_recording();
    ASSERT_EQ(run({"/S", "in.dat", "out.dat"}, kOnDisk), 0) << console.err;
    fs.stop_recording();
    EXPECT_EQ(fs.read_file("out.dat"), sorted_records(keys, 1000, false));

    std::vector<std::pair<std::string, std::size_t>> writes;
    for (const auto& w : fs.writes())
        writes.emplace_back(w.path, w.bytes.size());
    std::vector<std::pair<std::string, std::size_t>> expected = {
        {"out.dat", 65000}, {"out.dat", 1000}, {"SORTWK.TMP", 65000}, {"SORTWK.TMP", 1000}};
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(console.out, "\n");  // silent: only the first line end
}

// In memory the merge writes the output as it goes and the work file is never made.
TEST_F(SiftTest, InMemoryTheMergeWritesOnlyTheOutput) {
    std::vector<std::string> keys = scrambled_keys(66);
    fs.write_file("in.dat", records_of(keys, 1000));
    fs.start_recording();
    ASSERT_EQ(run({"/S", "in.dat", "out.dat"}), 0) << console.err;
    fs.stop_recording();
    EXPECT_EQ(fs.read_file("out.dat"), sorted_records(keys, 1000, false));
    std::size_t written = 0;
    for (const auto& w : fs.writes()) {
        EXPECT_EQ(w.path, "out.dat");
        EXPECT_EQ(w.offset, written);
        written += w.bytes.size();
    }
    EXPECT_EQ(written, 66000u);
    EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
}

TEST_F(SiftTest, OneBlockIsSortedInTheOutputWithoutAWorkFile) {
    std::vector<std::string> keys = scrambled_keys(655);
    fs.write_file("in.dat", records_of(keys, 100));
    fs.start_recording();
    ASSERT_EQ(run({"in.dat", "out.dat"}), 0);
    for (const auto& w : fs.writes())
        EXPECT_EQ(w.path, "out.dat");
    EXPECT_EQ(fs.read_file("out.dat"), sorted_records(keys, 100, false));
    EXPECT_EQ(console.out.find("Merg Write"), std::string::npos);
}

TEST_F(SiftTest, DescendingAcrossBlocksWhereOneBlockRunsOutFirst) {
    // 700 records: a block of 655 and one of 45 that is used up long before the first.
    std::vector<std::string> keys = scrambled_keys(700);
    fs.write_file("in.dat", records_of(keys, 100));
    ASSERT_EQ(run({"/R", "/S", "in.dat", "out.dat"}), 0);
    EXPECT_EQ(fs.read_file("out.dat"), sorted_records(keys, 100, true));
}

TEST_F(SiftTest, LettersFoldUnlessExact) {
    struct Case {
        std::vector<std::string> args;
        std::string input, expected;
    } cases[] = {
        // Equal keys: a comb sort of two equal records leaves them in place.
        {{"in", "out"}, "abc\r\nABC\r\n", "abc\r\nABC\r\n"},
        {{"in", "out"}, "ABC\r\nabc\r\n", "ABC\r\nabc\r\n"},
        {{"/M", "in", "out"}, "abc\r\nABC\r\n", "ABC\r\nabc\r\n"},
        {{"/m", "in", "out"}, "abc\r\nABC\r\n", "ABC\r\nabc\r\n"},
        // Folding makes B come after a; exact bytes put every capital first.
        {{"in", "out"}, "B\r\na\r\nZ\r\n", "a\r\nB\r\nZ\r\n"},
        {{"/M", "in", "out"}, "B\r\na\r\nZ\r\n", "B\r\nZ\r\na\r\n"},
        // Shift-JIS bytes compare by value: "あ" (82A0) after "A" folded to 61.
        {{"in", "out"}, "あ\r\nA \r\n", "A \r\nあ\r\n"},
    };
    for (const Case& c : cases) {
        fs.write_file("in", c.input);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "/S");
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(fs.read_file("out"), c.expected) << c.args[0];
    }
}

TEST_F(SiftTest, LineModePadsEveryLineToTheLongestPlusCrLf) {
    fs.write_file("in.txt", "a\nabc\r\nab");  // LF, CR LF and a last line without one
    ASSERT_EQ(run({"/V", "in.txt", "out.txt"}), 0);
    EXPECT_EQ(fs.read_file("out.txt"), "a  \r\nab \r\nabc\r\n");
    EXPECT_NE(console.out.find("Sort   : 5byte x 3rec = 15byte\n"), std::string::npos);
}

TEST_F(SiftTest, LineModeStopsAtCtrlZAndRecomputesTheLengthWhateverNSays) {
    fs.write_file("in.txt",
                  "bb\r\na\r\n\x1a"
                  "zzzzzz\r\n");
    ASSERT_EQ(run({"/N50", "/V", "/S", "in.txt", "out.txt"}), 0);
    EXPECT_EQ(fs.read_file("out.txt"), "a \r\nbb\r\n");
}

TEST_F(SiftTest, KeyStartWithoutLengthUsesTheRestOfTheRecord) {
    // r = 10 with CR LF; /C5 compares bytes 5..9, i.e. the second half and the line end.
    fs.write_file("in", "aaaaa333\r\nbbbbb111\r\nccccc222\r\n");
    ASSERT_EQ(run({"/S", "/C5", "in", "out"}), 0);
    EXPECT_EQ(fs.read_file("out"), "bbbbb111\r\nccccc222\r\naaaaa333\r\n");

    // With a length only the bytes it covers count: 5:1 sees 3, 3 and 1, and the two equal
    // keys stay where the comb sort leaves them.
    fs.write_file("in", "aaaaa3x3\r\nbbbbb3y1\r\nccccc1z2\r\n");
    ASSERT_EQ(run({"/S", "/C5:1", "in", "out"}), 0);
    EXPECT_EQ(fs.read_file("out"), "ccccc1z2\r\nbbbbb3y1\r\naaaaa3x3\r\n");
}

TEST_F(SiftTest, FirstLineDecidesTheLengthWithTheLineEndItHas) {
    fs.write_file("lf", "cc\nbb\naa\n");  // r = 3, not 4
    ASSERT_EQ(run({"lf", "out"}), 0);
    EXPECT_EQ(fs.read_file("out"), "aa\nbb\ncc\n");
    EXPECT_NE(console.out.find("Sort   : 3byte x 3rec = 9byte\n"), std::string::npos);
}

TEST_F(SiftTest, ArgumentsAfterTheFifthAndAfterTheOutputAreNotExamined) {
    fs.write_file("in", "b\r\nB\r\na\r\n");
    // Four options: the input is fifth, the output sixth.
    ASSERT_EQ(run({"/S", "/M", "/R", "/N3", "in", "out"}), 0);
    EXPECT_EQ(fs.read_file("out"), "b\r\na\r\nB\r\n");
    // An option after the output is not one.
    ASSERT_EQ(run({"/S", "/M", "in", "out", "/R"}), 0);
    EXPECT_EQ(fs.read_file("out"), "B\r\na\r\nb\r\n");
    // Five options leave no input among the examined arguments.
    EXPECT_EQ(run({"/S", "/M", "/R", "/N3", "/V", "in", "out"}), 1);
    EXPECT_EQ(console.err, "Sort   : InFileの指定が有りません。\n");
}

TEST_F(SiftTest, AnAbsolutePathIsAFileNameNotAnOption) {
    // /srv, /mnt and /root begin like /S, /M and /R.
    fs.make_directory("/srv/data");
    fs.make_directory("/mnt");
    fs.write_file("/srv/data/in", "b\r\na\r\n");
    ASSERT_EQ(run({"/S", "/srv/data/in", "/mnt/out"}), 0) << console.err;
    EXPECT_EQ(fs.read_file("/mnt/out"), "a\r\nb\r\n");
    EXPECT_TRUE(console.err.empty());
}

TEST_F(SiftTest, RefusalsReportOnStandardErrorAndEndWithOne) {
    fs.write_file("in.dat", "b\r\na\r\n");
    fs.write_file("empty", "");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"in.dat"}, "Sort   : OutFileの指定が有りません。\n"},
        // Only options, fewer than five: no output argument either.
        {{}, "Sort   : OutFileの指定が有りません。\n"},
        {{"/V", "/M", "/R"}, "Sort   : OutFileの指定が有りません。\n"},
        {{"/N1024", "in.dat", "out"}, "Sort   : ﾚｺｰﾄﾞ長ｵｰﾊﾞｰ\n"},
        {{"/N-1", "in.dat", "out"}, "Sort   : ﾚｺｰﾄﾞ長ｵｰﾊﾞｰ\n"},
        {{"missing", "out"}, "Sort   : Input File Nothing missing\n"},
        {{"in.dat", "IN.DAT"}, "Sort   : Input File と Output File が同じではｿｰﾄ出来ません。\n"},
        {{"in.dat", "./in.dat"}, "Sort   : Input File と Output File が同じではｿｰﾄ出来ません。\n"},
        {{"in.dat", "nodir/out"}, "Sort   : Output File Create Error nodir/out\n"},
        {{"in.dat", "sortwk.tmp"},
         "Sort   : Output File に Work File SORTWK.TMP は指定出来ません。\n"},
        {{"/N4", "in.dat", "out"}, "Sort   : ﾌｧｲﾙ長 6 はﾚｺｰﾄﾞ長 4 の倍数ではありません。\n"},
        {{"/C3", "in.dat", "out"}, "Sort   : ｷｰ位置 3 がﾚｺｰﾄﾞ(3byte)の外です。\n"},
        {{"/C-1", "in.dat", "out"}, "Sort   : ｷｰ位置 -1 がﾚｺｰﾄﾞ(3byte)の外です。\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "/S");
        EXPECT_EQ(run(args), 1) << c.err;
        EXPECT_EQ(console.err, c.err);
        EXPECT_EQ(console.out, "\n");
        EXPECT_FALSE(fs.file_exists("out")) << c.err;
        EXPECT_EQ(fs.read_file("in.dat"), "b\r\na\r\n");
    }
}

// A device (or a pipe) as the output is written into as it stands, never deleted, however
// the sort goes: one block, in memory, through the disk (the runs then in the work file).
TEST_F(SiftTest, ADeviceOutputIsWrittenIntoNeverRemoved) {
    struct Case {
        int records;
        zorsift::SortTuning tuning;
    } cases[] = {
        {600, {}}, {1400, {}}, {1400, {4, 0, 0, 1}}, {1400, kOnDisk}, {1400, {2, 1, 2, 1}}};
    for (const Case& c : cases) {
        std::vector<std::string> keys = scrambled_keys(c.records);
        fs.write_file("in.dat", records_of(keys, 100));
        fs.remove("dev");
        fs.make_device("dev");
        ASSERT_EQ(run({"/S", "in.dat", "dev"}, c.tuning), 0) << console.err;
        EXPECT_TRUE(fs.read_file("dev") == sorted_records(keys, 100, false)) << c.records;
        platform::FileInfo info;
        ASSERT_EQ(fs.stat("dev", info), 0);
        EXPECT_FALSE(info.regular);
        EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
    }
}

// On DOS a read-only file cannot be deleted, so it cannot become the output.
TEST_F(SiftTest, AReadOnlyOutputIsRefusedAndKept) {
    fs.write_file("in.dat", "b\r\na\r\n");
    fs.write_file("out", "keep me");
    fs.set_read_only("out", true);
    EXPECT_EQ(run({"/S", "in.dat", "out"}), 1);
    EXPECT_EQ(console.err, "Sort   : Output File Create Error out\n");
    EXPECT_EQ(fs.read_file("out"), "keep me");
}

TEST_F(SiftTest, AnInputNamedAsTheWorkFileIsRefusedAndKept) {
    fs.write_file("SORTWK.TMP", "b\r\na\r\n");
    EXPECT_EQ(run({"/S", "sortwk.tmp", "out"}), 1);
    EXPECT_EQ(console.err, "Sort   : Input File に Work File SORTWK.TMP は指定出来ません。\n");
    EXPECT_EQ(fs.read_file("SORTWK.TMP"), "b\r\na\r\n");
    EXPECT_FALSE(fs.file_exists("out"));
}

TEST_F(SiftTest, WithoutArgumentsTheUsageAndExitOne) {
    ASSERT_EQ(run({"--help"}), 0);
    const std::string help = console.out;
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(console.out, help);
    EXPECT_NE(console.out.find("Usage: zorsift"), std::string::npos);
    EXPECT_EQ(console.err, "");
}

TEST_F(SiftTest, HelpShowsTheUsage) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(console.out.find("Usage: zorsift"), std::string::npos);
}

TEST_F(SiftTest, EmptyInputsGiveAnEmptyOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string input, counts;
    } cases[] = {
        {{"in", "out"}, "", "Sort   : 0byte x 0rec = 0byte\n"},
        {{"/N100", "in", "out"}, "", "Sort   : 100byte x 0rec = 0byte\n"},
        {{"/V", "in", "out"}, "", "Sort   : 0byte x 0rec = 0byte\n"},
        {{"/V", "in", "out"}, "\x1a", "Sort   : 0byte x 0rec = 0byte\n"},
    };
    for (const Case& c : cases) {
        fs.write_file("in", c.input);
        fs.write_file("out", "old contents");
        EXPECT_EQ(run(c.args), 0) << console.err;
        EXPECT_TRUE(fs.file_exists("out"));
        EXPECT_EQ(fs.read_file("out"), "");
        EXPECT_NE(console.out.find(c.counts), std::string::npos) << console.out;
    }
}

TEST_F(SiftTest, OverlongLinesAreRefusedNotSplit) {
    fs.write_file("in", "short\r\n" + std::string(1024, 'x') + "\r\n");
    EXPECT_EQ(run({"/S", "/V", "in", "out"}), 1);
    EXPECT_EQ(console.err, "Sort   : ﾚｺｰﾄﾞ長ｵｰﾊﾞｰ\n");
    EXPECT_FALSE(fs.file_exists("out"));

    // 1023 characters is the longest line; it needs no blanks.
    std::string longest(1023, 'y');
    fs.write_file("in", "short\r\n" + longest + "\n");
    ASSERT_EQ(run({"/S", "/V", "in", "out"}), 0);
    EXPECT_EQ(fs.read_file("out"), "short" + std::string(1018, ' ') + "\r\n" + longest + "\r\n");
}

TEST_F(SiftTest, LapTimeShowsHoursMinutesSecondsAndMilliseconds) {
    zorsift::LapTime lap;
    lap.start();
    clock.advance_ms(3723456);
    lap.report();
    EXPECT_EQ(console.out, "Sort   : Sort & Merg LAP Time 01:02:03.456\n");
}

}  // namespace
}  // namespace zortest::sift
