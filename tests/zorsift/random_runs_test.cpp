// Whole runs on random inputs against the reference model: many record lengths, counts
// around the block boundaries, key ranges, both orders, folding and exact bytes, line mode;
// and inputs with more blocks than one merge has room for, merged in passes.
#include <random>
#include <string>
#include <vector>

#include "tests/zorsift/reference.h"
#include "tests/zorsift/sift_fixture.h"

namespace zortest::sift {
namespace {

const std::string kAlphabet = "aAbBzZ 09\x82\xa0\x88\x9f~";

std::string random_bytes(std::mt19937& rng, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += kAlphabet[rng() % kAlphabet.size()];
    return s;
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

// r = 1000 gives t = 65: 70 blocks are more than the 65 heads of one merge.
TEST_F(SiftTest, MoreBlocksThanMergeHeadsMergeInPassesToTheSameOrder) {
    std::mt19937 rng(99);
    std::string input;
    for (int i = 0; i < 65 * 69 + 17; ++i)
        input += random_bytes(rng, 1000);
    struct Case {
        std::vector<std::string> args;
        int fan_in;
        ReferenceOptions options;
    } cases[] = {
        {{"/N1000", "/C3:1", "in", "out"}, 0, {false, 1000, 3, 1, false, false}},       // 2 passes
        {{"/N1000", "/C3:2", "/R", "in", "out"}, 2, {false, 1000, 3, 2, false, true}},  // 7
        {{"/N1000", "/C0:1", "/M", "in", "out"}, 3, {false, 1000, 0, 1, true, false}},  // 4
    };
    fs.write_file("in", input);
    for (const Case& c : cases) {
        zorsift::MergeTuning tuning;
        tuning.fan_in = c.fan_in;
        tuning.read_bytes = 3000 * 5;  // a few records a run
        ASSERT_EQ(run(c.args, tuning), 0) << console.err;
        EXPECT_EQ(fs.read_file("out"), reference_sort(input, c.options)) << c.fan_in;
        EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
    }
}

TEST_F(SiftTest, MergePassesShowWhichPassIsWritten) {
    std::string input;
    for (int i = 0; i < 65 * 66; ++i)
        input += records_of({std::to_string(i % 97)}, 1000);
    fs.write_file("in", input);
    ASSERT_EQ(run({"/N1000", "in", "out"}), 0);
    std::string out = console.out;
    std::size_t pass1 = out.find("Merg Pass:     1 /     2\n");
    std::size_t pass2 = out.find("Merg Pass:     2 /     2\n");
    ASSERT_NE(pass1, std::string::npos);
    ASSERT_NE(pass2, std::string::npos);
    EXPECT_NE(out.find("Merg Write Count:    66 /    66\n", pass1), std::string::npos);
    EXPECT_NE(out.find("Merg Write Count:    66 /    66\n", pass2), std::string::npos);
}

}  // namespace
}  // namespace zortest::sift
