// The built lha in a temporary directory: the memo command lines, the commands, errors,
// and what extraction refuses to write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lha/lzh_fixture.h"
#include "tests/support/support.h"

namespace {

using zortest::RunResult;
using zortest::TempDir;

RunResult lha(const TempDir& dir, const std::vector<std::string>& args) {
    zortest::RunOptions options;
    options.cwd = dir.path();
    options.env["LC_ALL"] = "C.UTF-8";  // a UTF-8 console: member bytes must still pass as they are
    options.env["TZ"] = "UTC";
    return zortest::run(zortest::built_program("lha"), args, options);
}

// "lha u -n2s %s.lzh %s" then "lha p -n2s %s.lzh > %s", with full paths as zorlan gives them.
TEST(LhaCommandLine, MemoCommandLinesRoundTripEveryKindOfMemo) {
    std::string every_byte;
    for (int i = 0; i < 256; ++i)
        every_byte += static_cast<char>(i);
    const std::vector<std::string> memos = {"",
                                            "x",
                                            lhatest::japanese_text(6000),
                                            every_byte + every_byte,
                                            "line one\r\nline two\r\n\x1a after Ctrl-Z",
                                            lhatest::random_bytes(3000)};
    for (const std::string& memo : memos) {
        TempDir dir;
        const std::string work = dir.file("zortmp@");
        zortest::write_file(work, memo);
        RunResult r = lha(dir, {"u", "-n2s", work + ".lzh", work});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        ASSERT_TRUE(zortest::file_exists(work + ".lzh"));
        ::remove(work.c_str());
        r = lha(dir, {"p", "-n2s", work + ".lzh"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(r.out == memo) << "memo of " << memo.size() << " bytes";
        EXPECT_EQ(r.err, "");
    }
}

// Two saves within one second (or a clock set back) must both land.
TEST(LhaCommandLine, UpdateReplacesAMemberWhateverItsTimeStamp) {
    TempDir dir;
    const std::string work = dir.file("memo");
    zortest::write_file(work, "first version");
    zortest::set_mtime(work, 1600000000);
    ASSERT_EQ(lha(dir, {"u", "-n2s", "memo.lzh", "memo"}).exit_code, 0);
    zortest::write_file(work, "second version, same second");
    zortest::set_mtime(work, 1600000000);
    ASSERT_EQ(lha(dir, {"u", "-n2s", "memo.lzh", "memo"}).exit_code, 0);
    EXPECT_EQ(lha(dir, {"p", "memo.lzh"}).out, "second version, same second");
    zortest::write_file(work, "third version, older stamp");
    zortest::set_mtime(work, 1500000000);
    ASSERT_EQ(lha(dir, {"u", "-n2s", "memo.lzh", "memo"}).exit_code, 0);
    EXPECT_EQ(lha(dir, {"p", "memo.lzh"}).out, "third version, older stamp");
    RunResult list = lha(dir, {"l", "memo.lzh"});
    EXPECT_NE(list.out.find("2017-07-14 02:40:00 -lh0-"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find(" 1 member"), std::string::npos) << list.out;
}

TEST(LhaCommandLine, AddListExtractAndTest) {
    TempDir dir;
    zortest::make_directory(dir.file("docs"));
    const std::string text = lhatest::japanese_text(20000);
    zortest::write_file(dir.file("docs/letter.txt"), text);
    zortest::write_file(dir.file("note"), "short note");
    RunResult r = lha(dir, {"a", "-x", "book", "docs/letter.txt", "note"});  // .lzh is added
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("docs/letter.txt - packed 20000 -> "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("note - packed 10 -> 10 bytes (-lh0-"), std::string::npos) << r.out;
    ASSERT_TRUE(zortest::file_exists(dir.file("book.lzh")));

    r = lha(dir, {"v", "book.lzh"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("-lh5- "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 2 M  docs/letter.txt\n"), std::string::npos) << r.out;

    r = lha(dir, {"t", "book.lzh"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "docs/letter.txt - OK\nnote - OK\n2 members OK\n");

    r = lha(dir, {"x", "book.lzh", "out/"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(zortest::read_file(dir.file("out/docs/letter.txt")) == text);
    EXPECT_EQ(zortest::read_file(dir.file("out/note")), "short note");

    r = lha(dir, {"e", "-n2", "book.lzh", "flat/", "*.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(zortest::read_file(dir.file("flat/letter.txt")) == text);
    EXPECT_FALSE(zortest::file_exists(dir.file("flat/note")));
}

TEST(LhaCommandLine, ExtractionKeepsANewerFileUnlessTold) {
    TempDir dir;
    zortest::write_file(dir.file("a"), "archived");
    zortest::set_mtime(dir.file("a"), 1500000000);
    ASSERT_EQ(lha(dir, {"a", "x.lzh", "a"}).exit_code, 0);
    zortest::write_file(dir.file("a"), "newer on disk");
    zortest::set_mtime(dir.file("a"), 1600000000);
    RunResult r = lha(dir, {"x", "x.lzh"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("a - skipped"), std::string::npos) << r.out;
    EXPECT_EQ(zortest::read_file(dir.file("a")), "newer on disk");
    r = lha(dir, {"x", "-c", "x.lzh"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(zortest::read_file(dir.file("a")), "archived");
}

// A packed file made beforehand, empty and private, is taken as an empty archive and
// keeps its access rights.
TEST(LhaCommandLine, AnEmptyPrivateArchiveFileIsFilledInPlace) {
    TempDir dir;
    zortest::write_file(dir.file("memo.lzh"), "");
    zortest::set_mode(dir.file("memo.lzh"), 0600);
    zortest::write_file(dir.file("memo"), "private words");
    ASSERT_EQ(lha(dir, {"u", "-n2s", "memo.lzh", "memo"}).exit_code, 0);
    EXPECT_EQ(zortest::file_mode(dir.file("memo.lzh")), 0600u);
    EXPECT_EQ(lha(dir, {"p", "memo.lzh"}).out, "private words");
}

TEST(LhaCommandLine, DamagedArchivesAndBadRequestsFailWithAMessage) {
    TempDir dir;
    const std::string good = lhatest::level2_member("-lh0-", "payload", {{0x01, "m"}}, 0);
    std::string bad_crc = good;
    bad_crc[32] ^= 1;  // the name: the header CRC fails
    std::string bad_data = good;
    bad_data[bad_data.size() - 1] ^= 1;  // the data: its CRC fails
    struct Case {
        const char* what;
        std::string archive;
        std::vector<std::string> args;  // after the command and "a.lzh"
        char command;
        int exit_code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"header CRC", bad_crc + '\0', {}, 'p', 1, "bad header CRC at offset 0"},
        {"data CRC", bad_data + '\0', {}, 't', 1, "m: CRC error"},
        {"truncated", good.substr(0, good.size() - 3), {}, 'x', 1, "truncated archive"},
        {"not an archive", "a plain text file, not an archive\n", {}, 'l', 1, "not an LZH header"},
        {"other method",
         lhatest::level2_member("-lh1-", "x", {{0x01, "old"}}, 0) + '\0',
         {},
         'p',
         1,
         "old: method -lh1- is not supported"},
        {"member not there", good + '\0', {"nothere"}, 'p', 1, "nothere: not in the archive"},
        {"update of a damaged archive",
         bad_crc + '\0',
         {"f"},
         'u',
         1,
         "the archive is left as it was"},
        {"file to add missing", good + '\0', {"missing"}, 'a', 1, "cannot read missing"},
        {"unknown switch", good + '\0', {"-q"}, 'l', 2, "unknown switch -q"},
    };
    zortest::write_file(dir.file("f"), "data");
    for (const Case& c : cases) {
        zortest::write_file(dir.file("a.lzh"), c.archive);
        std::vector<std::string> args = {std::string(1, c.command), "a.lzh"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = lha(dir, args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_TRUE(zortest::read_file(dir.file("a.lzh")) == c.archive) << c.what;
    }
    RunResult r = lha(dir, {"p", "none.lzh"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("cannot open the archive none.lzh"), std::string::npos);
    EXPECT_EQ(lha(dir, {}).exit_code, 2);
}

// Absolute names land inside the target, ".." is refused, FFh separates directories.
TEST(LhaCommandLine, ExtractionNeverWritesOutsideTheTarget) {
    TempDir dir;
    std::string archive =
        lhatest::level0_member("..\\..\\escape0", "no") +
        lhatest::level0_member("OLD\xffSUB\xffOK.TXT", "old style") +
        lhatest::level2_member("-lh0-", "no", {{0x01, "escape2"}, {0x02, "..\xff"}}, 0) +
        lhatest::level2_member("-lh0-", "abs", {{0x01, "/abs.txt"}}, 0) +
        lhatest::level2_member("-lh0-", "dos", {{0x01, "C:\\DOS.TXT"}}, 0) + '\0';
    zortest::write_file(dir.file("evil.lzh"), archive);
    zortest::make_directory(dir.file("inner"));
    zortest::make_directory(dir.file("inner/target"));
    RunResult r = lha(dir, {"x", "-n2", dir.file("evil.lzh"), dir.file("inner/target") + "/"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("../../escape0: refused"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("../escape2: refused"), std::string::npos) << r.err;
    EXPECT_FALSE(zortest::file_exists(dir.file("escape0")));
    EXPECT_FALSE(zortest::file_exists(dir.file("inner/escape2")));
    EXPECT_FALSE(zortest::file_exists("/abs.txt") && zortest::read_file("/abs.txt") == "abs");
    EXPECT_EQ(zortest::read_file(dir.file("inner/target/OLD/SUB/OK.TXT")), "old style");
    EXPECT_EQ(zortest::read_file(dir.file("inner/target/abs.txt")), "abs");
    EXPECT_EQ(zortest::read_file(dir.file("inner/target/DOS.TXT")), "dos");
}

// A symbolic link inside the target never carries a member out of it: a directory of the
// member's path that is a link refuses the member (named), the others are extracted, and
// the run ends with 1.  A link planted where the member's work file would go is passed by.
TEST(LhaCommandLine, ExtractionNeverFollowsALinkInTheTarget) {
    TempDir dir;
    const std::string archive = lhatest::level0_member("SUB\\INSIDE.TXT", "sub") +
                                lhatest::level0_member("A\\B\\DEEP.TXT", "deep") +
                                lhatest::level0_member("KEEP.TXT", "keep") +
                                lhatest::level0_member("OWN\\OK.TXT", "ok") + '\0';
    zortest::write_file(dir.file("links.lzh"), archive);
    zortest::make_directory(dir.file("outside"));
    zortest::make_directory(dir.file("tgt"));
    zortest::make_directory(dir.file("tgt/A"));
    zortest::make_symlink(dir.file("outside"), dir.file("tgt/SUB"));
    zortest::make_symlink(dir.file("outside"), dir.file("tgt/A/B"));
    zortest::make_symlink(dir.file("outside/planted"), dir.file("tgt/KEEP.TXT.$0"));
    RunResult r = lha(dir, {"x", dir.file("links.lzh"), dir.file("tgt") + "/"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("SUB/INSIDE.TXT: refused"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("A/B/DEEP.TXT: refused"), std::string::npos) << r.err;
    EXPECT_FALSE(zortest::file_exists(dir.file("outside/INSIDE.TXT")));
    EXPECT_FALSE(zortest::file_exists(dir.file("outside/DEEP.TXT")));
    EXPECT_FALSE(zortest::file_exists(dir.file("outside/planted")));
    EXPECT_EQ(zortest::read_file(dir.file("tgt/KEEP.TXT")), "keep");
    EXPECT_EQ(zortest::read_file(dir.file("tgt/OWN/OK.TXT")), "ok");
    EXPECT_TRUE(zortest::is_symlink(dir.file("tgt/SUB")));
}

TEST(LhaCommandLine, ThirdPartyArchivesTestAndExtract) {
    const std::string data = lhatest::test_data_dir();
    if (data.empty()) GTEST_SKIP() << "no LZH test data at " << ZOR_LZH_TEST_DATA;
    TempDir dir;
    for (const char* name : {"explzh_723-h0_lh5.lzh",
                             "explzh_723-h0_lh6.lzh",
                             "explzh_723-h1_lh7.lzh",
                             "explzh_723-h2_lh5.lzh",
                             "lha213-lh0.lzh",
                             "lha213-lh5.lzh",
                             "lha213-lh5_long.lzh",
                             "lha213-subdir.lzh",
                             "lha255e-lh5.lzh",
                             "lha_unix114i-h0_lh5.lzh",
                             "lha_unix114i-h1_lh5.lzh",
                             "lha_unix114i-h1_lh6.lzh",
                             "lha_unix114i-h2_lh0.lzh",
                             "lha_unix114i-h2_lh5.lzh",
                             "lha_unix114i-h2_lh7.lzh",
                             "lha_unix114i-h2_subdir.lzh",
                             "lha_unix114i-lh7_long.lzh",
                             "lha_x68k_213-h0_lh5.lzh",
                             "lha_x68k_213-h2_lh5.lzh",
                             "lhmelt_16536-h1_lh5.lzh",
                             "regression-multiple.lzh"}) {
        RunResult r = lha(dir, {"t", "-n2", data + "/" + name});
        EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out, "") << name;
    }
    RunResult r = lha(dir, {"x", data + "/lha_unix114i-h2_subdir.lzh"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(zortest::read_file(dir.file("subdir/subdir2/hello.txt")),
              lhatest::read_or_empty(data + "/expected/hello.txt"));
    r = lha(dir, {"p", data + "/regression-multiple.lzh", "file2-*"});
    EXPECT_EQ(r.out, lhatest::read_or_empty(data + "/expected/multiple/file2-1.txt") +
                         lhatest::read_or_empty(data + "/expected/multiple/file2-2.txt"));
}

TEST(LhaCommandLine, HelpSaysWhatTheMemoSwitchesMean) {
    TempDir dir;
    RunResult r = lha(dir, {"--help"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("n2  print nothing but errors"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  s   never ask"), std::string::npos) << r.out;
}

}  // namespace
