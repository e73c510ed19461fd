// The sort as it runs, in memory on many threads and through the disk in chunks, against
// the plain reference (reference.h: whole records swapped by comb sort, one head per block
// scanned for every record) on random inputs of every mode, at sizes around the limits of
// the written algorithm: t - 1, t and t + 1 records (one block or two), t and t + 1 blocks
// (the merge's heads) and 1000 and 1001 blocks (its block offsets).  The output must be the
// reference's byte for byte, and within those limits the progress lines the written ones.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/zorsift/reference.h"
#include "tests/zorsift/sift_fixture.h"

namespace zortest::sift {
namespace {

// Few letters, so that equal keys abound; letters of both cases and Shift-JIS bytes.
const std::string kAlphabet = "aAb \x82\xa0";

enum class Shape { given_length, first_line, lines };

struct Mode {
    Shape shape;
    std::vector<std::string> options;  // besides /N or /V
    long key_start, key_length;
    bool exact, descending;
};

// count records of r bytes in the mode's shape.
std::string make_input(std::mt19937& rng, Shape shape, int r, std::int64_t count) {
    std::string input;
    for (std::int64_t i = 0; i < count; ++i) {
        switch (shape) {
            case Shape::given_length:
                input += random_text(rng, static_cast<std::size_t>(r), kAlphabet);
                break;
            case Shape::first_line:
                input += random_text(rng, static_cast<std::size_t>(r - 2), kAlphabet) + "\r\n";
                break;
            case Shape::lines: {
                // The first line is the longest, so that r is what was asked for.
                std::size_t length =
                    i == 0 ? static_cast<std::size_t>(r - 2) : rng() % static_cast<unsigned>(r - 1);
                input += random_text(rng, length, kAlphabet) + (rng() % 2 ? "\r\n" : "\n");
                break;
            }
        }
    }
    return input;
}

// The lines a run that is not silent writes, as the written algorithm writes them.
std::string progress(int r, std::int64_t count) {
    char line[128];
    std::string out = "\nSort   : [in --> out]\n";
    std::snprintf(line, sizeof line, "Sort   : %dbyte x %ldrec = %ldbyte\n", r,
                  static_cast<long>(count), static_cast<long>(count * r));
    out += line;
    int t = 65535 / r;
    int blocks = static_cast<int>((count + t - 1) / t);
    for (int w = 1; w <= blocks; ++w) {
        std::snprintf(line, sizeof line,
                      "Block Read Count: %5d / %5d --> Read --> Sort --> Write --> OK\n", w,
                      blocks);
        out += line;
    }
    for (int k = 1; blocks > 1 && k <= blocks; ++k) {
        std::snprintf(line, sizeof line, "Merg Write Count: %5d / %5d\n", k, blocks);
        out += line;
    }
    return out + "Sort   : Sort & Merg LAP Time 00:00:00.000\n";
}

struct Way {
    const char* what;
    zorsift::SortTuning tuning;
    bool merge_passes;  // the merge goes in passes: its progress is not the written one
};

// Every thread is started, however small the input (the last figure: a byte keeps one busy).
const Way kWays[] = {
    {"in memory, 8 threads", {8, 0, 0, 1}, false},
    {"in memory, 1 thread", {1, 0, 0}, false},
    {"chunks of a few blocks, 3 threads", {3, 400000, 1 << 30, 1}, false},
    {"chunks of one block, merged 16 runs at a time", {2, 150000, 16, 1}, true},
};

class SiftFastPathTest : public SiftTest {
  protected:
    void check_all_ways(const Mode& mode, int r, std::int64_t count, std::mt19937& rng);
};

void SiftFastPathTest::check_all_ways(const Mode& mode, int r, std::int64_t count,
                                      std::mt19937& rng) {
    std::string input = make_input(rng, mode.shape, r, count);
    fs.write_file("in", input);
    ReferenceOptions options;
    options.line_mode = mode.shape == Shape::lines;
    options.record_length = mode.shape == Shape::given_length ? r : 0;
    options.key_start = mode.key_start;
    options.key_length = mode.key_length;
    options.exact = mode.exact;
    options.descending = mode.descending;
    std::string expected = reference_sort(input, options);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(count * r));

    std::vector<std::string> args = mode.options;
    if (mode.shape == Shape::given_length) args.push_back("/N" + std::to_string(r));
    if (mode.shape == Shape::lines) args.push_back("/V");
    args.push_back("in");
    args.push_back("out");
    std::string described;
    for (const std::string& a : args)
        described += a + " ";
    described += "(" + std::to_string(count) + " records of " + std::to_string(r) + ")";

    for (const Way& way : kWays) {
        ASSERT_EQ(run(args, way.tuning), 0) << described << way.what << console.err;
        ASSERT_EQ(fs.read_file("out"), expected) << described << way.what;
        if (!way.merge_passes) {
            EXPECT_EQ(console.out, progress(r, count)) << described << way.what;
        }
        EXPECT_FALSE(fs.file_exists("SORTWK.TMP")) << described << way.what;
    }
}

TEST_F(SiftFastPathTest, AroundOneBlockEveryModeSortsAsTheReference) {
    const Mode modes[] = {
        {Shape::given_length, {}, 0, 0, false, false},
        {Shape::first_line, {}, 0, 0, false, false},
        {Shape::lines, {}, 0, 0, false, false},
        {Shape::given_length, {"/R"}, 0, 0, false, true},
        {Shape::lines, {"/M"}, 0, 0, true, false},
        {Shape::given_length, {"/C7:5", "/R", "/M"}, 7, 5, true, true},
        {Shape::lines, {"/C3", "/R"}, 3, 0, false, true},
        {Shape::first_line, {"/C40:20", "/M"}, 40, 20, true, false},
    };
    std::mt19937 rng(4711);
    for (const Mode& mode : modes) {
        for (std::int64_t count : {654, 655, 656, 1310, 1311})
            check_all_ways(mode, 100, count, rng);
    }
}

TEST_F(SiftFastPathTest, AroundTheMergeHeadsEveryModeSortsAsTheReference) {
    // r = 1000: t = 65 records a block, so t blocks are 4225 records.
    const Mode modes[] = {
        {Shape::given_length, {}, 0, 0, false, false},
        {Shape::lines, {}, 0, 0, false, false},
        {Shape::first_line, {"/R", "/M"}, 0, 0, true, true},
        {Shape::given_length, {"/C500:3"}, 500, 3, false, false},
        {Shape::lines, {"/C1:9", "/R"}, 1, 9, false, true},
    };
    std::mt19937 rng(815);
    for (const Mode& mode : modes) {
        for (std::int64_t count : {65 * 65, 65 * 65 + 1})
            check_all_ways(mode, 1000, count, rng);
    }
}

TEST_F(SiftFastPathTest, AroundTheBlockOffsetsEveryModeSortsAsTheReference) {
    // 1000 blocks of 65 records of 1000 bytes, and one record more.
    const Mode modes[] = {
        {Shape::given_length, {"/C2:4"}, 2, 4, false, false},
        {Shape::lines, {"/R"}, 0, 0, false, true},
    };
    std::mt19937 rng(1001);
    check_all_ways(modes[0], 1000, 65 * 1000, rng);
    check_all_ways(modes[1], 1000, 65 * 1000 + 1, rng);
}

}  // namespace
}  // namespace zortest::sift
