// The built program in a temporary directory: real files, the real console, exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace zortest {
namespace {

RunResult zorsift(const TempDir& dir, const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = dir.path();
    options.env["LC_ALL"] = "C.UTF-8";
    return run(built_program("zorsift"), args, options);
}

TEST(ZorsiftCommandLine, SortsAFileOfLinesAndReportsInTheLocale) {
    TempDir dir;
    write_file(dir.file("names.txt"), "tanaka\nSato\nsuzuki\n");
    RunResult r = zorsift(dir, {"/V", "names.txt", "sorted.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("sorted.txt")), "Sato  \r\nsuzuki\r\ntanaka\r\n");
    EXPECT_NE(r.out.find("Sort   : 8byte x 3rec = 24byte\n"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("SORTWK.TMP")));
}

TEST(ZorsiftCommandLine, MessagesAreConvertedAtTheConsole) {
    TempDir dir;
    write_file(dir.file("in"), "b\r\na\r\n");
    RunResult r = zorsift(dir, {"/S", "in", "IN"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, utf8("Sort   : Input File と Output File が同じではｿｰﾄ出来ません。\n"));
    EXPECT_EQ(r.out, "\n");
    // The same file by its full path is the same file too.
    r = zorsift(dir, {"/S", "in", dir.file("in")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, utf8("Sort   : Input File と Output File が同じではｿｰﾄ出来ません。\n"));
}

TEST(ZorsiftCommandLine, AnExistingOutputIsReplaced) {
    TempDir dir;
    write_file(dir.file("in"), "b\r\na\r\n");
    write_file(dir.file("out"), "a much longer file that must not leave a tail behind\n");
    RunResult r = zorsift(dir, {"/S", "in", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("out")), "a\r\nb\r\n");
}

// The output is made as any new file is (0666 less the umask), whether the sort stays in
// memory or goes through the work file, which is private only while it is one.
TEST(ZorsiftCommandLine, TheOutputHasTheSameModeInMemoryAndThroughTheDisk) {
    TempDir dir;
    std::string records;  // 4 MB of 100-byte records: beyond a sort in 1 MB of memory
    for (int i = 0; i < 40000; ++i) {
        std::string key = std::to_string(i * 7919 % 40000);
        records += key + std::string(98 - key.size(), ' ') + "\r\n";
    }
    write_file(dir.file("in"), records);
    struct Case {
        const char* memory;
        bool existed;  // a file of mode 0640 was there before
    } cases[] = {{"512M", false}, {"1", false}, {"512M", true}, {"1", true}};
    for (const Case& c : cases) {
        std::string out = dir.file("out");
        if (c.existed) {
            write_file(out, "an output of before\n");
            set_mode(out, 0640);
        }
        RunOptions options;
        options.cwd = dir.path();
        options.env["ZORSIFT_MEMORY"] = c.memory;
        // The umask is the test's own, not the one of whoever runs the tests.
        RunResult r = run(
            "/bin/sh",
            {"-c", "umask 022 && exec \"$0\" \"$@\"", built_program("zorsift"), "/S", "in", "out"},
            options);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(file_mode(out), 0644u) << c.memory << (c.existed ? ", existed" : "");
        EXPECT_FALSE(file_exists(dir.file("SORTWK.TMP")));
        std::remove(out.c_str());
    }
}

TEST(ZorsiftCommandLine, ListInputJoinsTheFilesWithTheCommandInterpreter) {
    TempDir dir;
    write_file(dir.file("a b.txt"), "pear\r\napple\r\n");
    write_file(dir.file("c;d.txt"), "fig\r\n\x1a");  // TYPE stops at the Ctrl-Z
    write_file(dir.file("list"), "a b.txt\r\nc;d.txt\r\n");
    RunResult r = zorsift(dir, {"/S", "/V", "@list", "out"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("out")), "apple\r\nfig  \r\npear \r\n");
    EXPECT_FALSE(file_exists(dir.file("SORTWK.TMP")));
}

// The joined files stay in the work file when one is missing; only the user may read it.
TEST(ZorsiftCommandLine, TheJoinedWorkFileIsTheUsersOnly) {
    TempDir dir;
    write_file(dir.file("a"), "b\r\na\r\n");
    write_file(dir.file("list"), "a\r\nmissing\r\n");
    RunResult r = zorsift(dir, {"/S", "@list", "out"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(read_file(dir.file("SORTWK.TMP")), "b\r\na\r\n");
    EXPECT_EQ(file_mode(dir.file("SORTWK.TMP")), 0600u);
}

// The work file named in the list by another spelling than its own: TYPE onto itself would
// read what it appends and never end.
TEST(ZorsiftCommandLine, TheWorkFileListedByItsFullPathIsRefused) {
    TempDir dir;
    write_file(dir.file("a"), "b\r\na\r\n");
    write_file(dir.file("list"), "a\r\n" + dir.file("SORTWK.TMP") + "\r\n");
    RunResult r = zorsift(dir, {"/S", "@list", "out"});
    ASSERT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, utf8("Sort   : ﾌｧｲﾙ list内の Work File " + dir.file("SORTWK.TMP") +
                          " は連結出来ません。\n"));
    EXPECT_EQ(read_file(dir.file("SORTWK.TMP")), "b\r\na\r\n");
    EXPECT_FALSE(file_exists(dir.file("out")));
}

// An output that is not a regular file is written into, never removed: here a link to the
// null device, which a removal would replace with a regular file.  A read-only output is
// refused and kept, even for root, whom the permission bits would let delete it.
TEST(ZorsiftCommandLine, ADeviceOutputStaysAndAReadOnlyOneIsRefused) {
    TempDir dir;
    write_file(dir.file("in"), "b\r\na\r\n");
    make_symlink("/dev/null", dir.file("null"));
    RunResult r = zorsift(dir, {"/S", "in", "null"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(is_symlink(dir.file("null")));

    write_file(dir.file("kept"), "keep me");
    set_mode(dir.file("kept"), 0444);
    r = zorsift(dir, {"/S", "in", "kept"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Sort   : Output File Create Error kept\n");
    EXPECT_EQ(read_file(dir.file("kept")), "keep me");
}

// 10^7 records of 8 bytes (80 MB, 1221 blocks: more than one merge's 1000 block offsets).
// Run by ctest under the label "large" (ctest -LE large leaves it out).
TEST(ZorsiftCommandLine, DISABLED_TenMillionRecordsSortCorrectly) {
    TempDir dir;
    const std::size_t count = 10'000'000, r = 8;
    std::string input(count * r, '\0');
    std::mt19937_64 rng(42);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t v = rng();
        for (std::size_t j = 0; j < r - 1; ++j)
            input[i * r + j] = static_cast<char>('a' + (v >> (5 * j)) % 26);
        input[i * r + r - 1] = '\n';
    }
    write_file(dir.file("big.dat"), input);

    RunResult run_result = zorsift(dir, {"/S", "/M", "big.dat", "big.out"});
    ASSERT_EQ(run_result.exit_code, 0) << run_result.err;

    // With the whole record as an exact key, equal keys are equal records: the output is
    // simply the records in byte order.
    std::vector<std::uint64_t> records(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t v = 0;
        for (std::size_t j = 0; j < r; ++j)
            v = v << 8 | static_cast<unsigned char>(input[i * r + j]);
        records[i] = v;
    }
    input.clear();
    input.shrink_to_fit();
    std::sort(records.begin(), records.end());
    std::string output = read_file(dir.file("big.out"));
    ASSERT_EQ(output.size(), count * r);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t v = 0;
        for (std::size_t j = 0; j < r; ++j)
            v = v << 8 | static_cast<unsigned char>(output[i * r + j]);
        ASSERT_EQ(v, records[i]) << "record " << i;
    }
    EXPECT_FALSE(file_exists(dir.file("SORTWK.TMP")));
}

}  // namespace
}  // namespace zortest
