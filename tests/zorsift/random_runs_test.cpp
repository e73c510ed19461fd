// Whole runs on random inputs against the reference model: many record lengths, counts
// around the block boundaries, key ranges, both orders, folding and exact bytes, line mode;
// and inputs with more blocks than one merge has room for, merged in passes.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/zorsift/reference.h"
#include "tests/zorsift/sift_fixture.h"

namespace zortest::sift {
namespace {

const std::string kAlphabet = "aAbBzZ 09\x82\xa0\x88\x9f~";

std::string random_bytes(std::mt19937& rng, std::size_t n) {
    return random_text(rng, n, kAlphabet);
}

struct Trial {
    std::string input;
    ReferenceOptions options;
    std::vector<std::string> args;
};

Trial random_trial(std::mt19937& rng) {
    static const int kLengths[] = {1, 2, 3, 7, 8, 9, 16, 64, 100, 655, 1000, 1023};
    Trial trial;
    ReferenceOptions& o = trial.options;
    o.line_mode = rng() % 3 == 0;
    int r;
    if (o.line_mode) {
        int longest = static_cast<int>(rng() % 120);
        r = longest + 2;
        int t = 65535 / r;
        int lines = static_cast<int>(rng() % static_cast<unsigned>(3 * t + 2));
        if (lines > 6000) lines = static_cast<int>(rng() % 6000);
        for (int i = 0; i < lines; ++i) {
            // The first line is the longest, so that r is what the key range was drawn for.
            std::size_t length = i == 0 ? static_cast<std::size_t>(longest)
                                        : rng() % static_cast<unsigned>(longest + 1);
            trial.input += random_bytes(rng, length);
            trial.input += rng() % 2 ? "\r\n" : "\n";
        }
        trial.args.push_back("/V");
    } else {
        r = rng() % 2 ? kLengths[rng() % std::size(kLengths)] : 1 + static_cast<int>(rng() % 300);
        int t = 65535 / r;
        std::int64_t count = static_cast<std::int64_t>(rng() % static_cast<unsigned>(3 * t + 2));
        if (count * r > 300000) count = static_cast<std::int64_t>(rng() % (300000 / r + 1));
        bool first_line = r >= 2 && rng() % 4 == 0;
        for (std::int64_t i = 0; i < count; ++i) {
            std::string record = random_bytes(rng, static_cast<std::size_t>(r));
            if (first_line) record.back() = '\n';
            trial.input += record;
        }
        if (!first_line) {
            o.record_length = r;
            trial.args.push_back("/N" + std::to_string(r));
        }
    }
    if (rng() % 2) {
        o.key_start = static_cast<long>(rng() % static_cast<unsigned>(r));
        o.key_length = rng() % 2 ? static_cast<long>(rng() % static_cast<unsigned>(r + 1)) : 0;
        std::string c = "/C" + std::to_string(o.key_start);
        if (o.key_length > 0 || rng() % 2) c += ":" + std::to_string(o.key_length);
        trial.args.push_back(c);
    }
    if (rng() % 2) {
        o.exact = true;
        trial.args.push_back("/M");
    }
    if (rng() % 2) {
        o.descending = true;
        trial.args.push_back("/r");
    }
    if (trial.args.size() < 4) trial.args.push_back("/S");  // the input must stay fifth at most
    std::shuffle(trial.args.begin(), trial.args.end(), rng);
    trial.args.push_back("in");
    trial.args.push_back("out");
    return trial;
}

std::string describe(const Trial& trial) {
    std::string s;
    for (const std::string& a : trial.args)
        s += a + " ";
    return s + "(" + std::to_string(trial.input.size()) + " bytes)";
}

TEST_F(SiftTest, RandomInputsSortAsTheReference) {
    std::mt19937 rng(1234567);
    for (int iteration = 0; iteration < 150; ++iteration) {
        Trial trial = random_trial(rng);
        fs.write_file("in", trial.input);
        ASSERT_EQ(run(trial.args), 0) << describe(trial) << console.err;
        ASSERT_EQ(fs.read_file("out"), reference_sort(trial.input, trial.options))
            << describe(trial);
        ASSERT_FALSE(fs.file_exists("SORTWK.TMP"));
    }
}

// r = 1000 gives t = 65: 70 blocks are more than the 65 heads of one written merge.  In
// memory they are merged at once; on disk, with too little memory for all their buffers,
// in passes of a few runs at a time: the order is the same.
TEST_F(SiftTest, MoreBlocksThanMergeHeadsMergeToTheSameOrder) {
    std::mt19937 rng(99);
    std::string input;
    for (int i = 0; i < 65 * 69 + 17; ++i)
        input += random_bytes(rng, 1000);
    struct Case {
        std::vector<std::string> args;
        zorsift::SortTuning tuning;
        ReferenceOptions options;
    } cases[] = {
        {{"/N1000", "/C3:1", "in", "out"}, {}, {false, 1000, 3, 1, false, false}},
        {{"/N1000", "/C3:1", "in", "out"}, {1, 0, 0}, {false, 1000, 3, 1, false, false}},
        {{"/N1000", "/C3:2", "/R", "in", "out"}, {0, 1, 2}, {false, 1000, 3, 2, false, true}},  // 7
        {{"/N1000", "/C0:1", "/M", "in", "out"},
         {3, 1, 3, 1},
         {false, 1000, 0, 1, true, false}},  // 4
        {{"/N1000", "/C0:2", "in", "out"}, {0, 300000, 0}, {false, 1000, 0, 2, false, false}},
    };
    fs.write_file("in", input);
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.args, c.tuning), 0) << console.err;
        EXPECT_EQ(fs.read_file("out"), reference_sort(input, c.options)) << c.tuning.fan_in;
        EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
    }
}

// One merge of all blocks, however many: its buffers are counted once.
TEST_F(SiftTest, MoreBlocksThanMergeHeadsAreCountedInOneMerge) {
    std::string input;
    for (int i = 0; i < 65 * 66; ++i)
        input += records_of({std::to_string(i % 97)}, 1000);
    fs.write_file("in", input);
    for (const zorsift::SortTuning& tuning : {zorsift::SortTuning{}, kOnDisk}) {
        ASSERT_EQ(run({"/N1000", "in", "out"}, tuning), 0);
        std::string out = console.out;
        EXPECT_EQ(out.find("Merg Pass"), std::string::npos) << tuning.memory;
        std::size_t at = 0;
        for (int k = 1; k <= 66; ++k) {
            char line[64];
            std::snprintf(line, sizeof line, "Merg Write Count: %5d /    66\n", k);
            at = out.find(line, at);
            ASSERT_NE(at, std::string::npos) << k;
        }
        EXPECT_EQ(out.find("Merg Write Count:    66 /    66\n", at + 1), std::string::npos);
    }
}

// Passes remain where the memory is too small for a buffer per run.
TEST_F(SiftTest, MergePassesShowWhichPassIsWritten) {
    std::string input;
    for (int i = 0; i < 65 * 66; ++i)
        input += records_of({std::to_string(i % 97)}, 1000);
    fs.write_file("in", input);
    ASSERT_EQ(run({"/N1000", "in", "out"}, {0, 1, 65}), 0);
    std::string out = console.out;
    std::size_t pass1 = out.find("Merg Pass:     1 /     2\n");
    std::size_t pass2 = out.find("Merg Pass:     2 /     2\n");
    ASSERT_NE(pass1, std::string::npos);
    ASSERT_NE(pass2, std::string::npos);
    EXPECT_EQ(out.find("Merg Write Count", pass1),
              pass2 + std::strlen("Merg Pass:     2 /     2\n"))
        << "the first pass writes runs, not the output";
    EXPECT_NE(out.find("Merg Write Count:    66 /    66\n", pass2), std::string::npos);
}

}  // namespace
}  // namespace zortest::sift
