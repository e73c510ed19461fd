// The tournament selection against the linear scan over all heads, on many random groups of
// sorted runs with plenty of equal keys: both must take the records in the same order, and
// that order must be the runs' records stably sorted by key (a tie goes to the earlier run).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/memory_file_system.h"
#include "zorsift/merge.h"

namespace zortest::sift {
namespace {

using zorsift::KeyRule;

// Key order by hand: A-Z as a-z unless exact, then unsigned bytes.
int compare_by_hand(const std::string& a, const std::string& b, const KeyRule& key) {
    for (int i = key.start; i < key.start + key.length; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (!key.exact) {
            if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
            if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string merge_with(zorsift::Selection selection, const zorsift::SortPlan& plan,
                       const zorsift::MergeGroup& layout, int runs, std::size_t read_bytes,
                       platform::MemoryFileSystem& fs) {
    int source = fs.open("runs", platform::OpenMode::read);
    int destination = fs.open("merged", platform::OpenMode::replace);
    std::vector<unsigned char> area(static_cast<std::size_t>(plan.block_bytes()));
    zorsift::Merger merger(plan, selection, runs, read_bytes);
    EXPECT_EQ(merger.allocate(), zorsift::Merger::Allocation::ok);
    zorsift::MergeOutput out(area.data(), plan, destination, true);
    zorsift::MergeGroup group = layout;
    group.source = source;
    EXPECT_TRUE(merger.merge(group, out));
    EXPECT_TRUE(out.finish());
    fs.close(source);
    fs.close(destination);
    return fs.read_file("merged");
}

TEST(MergeSelection, TournamentTakesRecordsInTheOrderOfTheScan) {
    std::mt19937 rng(20240611);
    const std::string alphabet = "aAbB \x82\xa0";
    for (int iteration = 0; iteration < 400; ++iteration) {
        platform::MemoryFileSystem fs;
        platform::ScopedFileSystem use_fs(fs);

        int r = 1 + static_cast<int>(rng() % 12);
        KeyRule key;
        key.start = static_cast<int>(rng() % static_cast<unsigned>(r));
        key.length = 1 + static_cast<int>(rng() % static_cast<unsigned>(r - key.start));
        key.exact = rng() % 2 == 0;
        key.descending = rng() % 2 == 0;

        int runs = 1 + static_cast<int>(rng() % 40);
        std::int64_t run_records = 1 + rng() % 25;
        std::int64_t records =
            (runs - 1) * run_records + 1 + static_cast<std::int64_t>(rng() % run_records);

        std::vector<std::string> all;
        for (std::int64_t i = 0; i < records; ++i) {
            std::string record;
            for (int j = 0; j < r; ++j)
                record += alphabet[rng() % alphabet.size()];
            all.push_back(record);
        }
        auto key_less = [&](const std::string& a, const std::string& b) {
            int c = compare_by_hand(a, b, key);
            return key.descending ? c > 0 : c < 0;
        };
        for (std::int64_t at = 0; at < records; at += run_records) {
            auto begin = all.begin() + at;
            auto end = all.begin() + std::min(records, at + run_records);
            std::sort(begin, end, key_less);
        }
        std::string file;
        for (const std::string& s : all)
            file += s;
        fs.write_file("runs", file);

        std::vector<std::string> expected_records = all;
        std::stable_sort(expected_records.begin(), expected_records.end(), key_less);
        std::string expected;
        for (const std::string& s : expected_records)
            expected += s;

        zorsift::SortPlan plan;
        plan.record_length = r;
        plan.records_per_block = 1 + static_cast<int>(rng() % 30);  // the output buffer
        plan.record_count = records;
        plan.blocks = runs;
        plan.key = key;
        zorsift::MergeGroup layout;
        layout.first = 0;
        layout.records = records;
        layout.run_records = run_records;
        // Small run buffers, so that refills fall in the middle of runs.
        std::size_t read_bytes = static_cast<std::size_t>(runs * r) * (1 + rng() % 4);

        std::string scanned =
            merge_with(zorsift::Selection::scan, plan, layout, runs, read_bytes, fs);
        std::string played =
            merge_with(zorsift::Selection::tournament, plan, layout, runs, read_bytes, fs);
        ASSERT_EQ(scanned, expected) << "iteration " << iteration;
        ASSERT_EQ(played, scanned) << "iteration " << iteration;
    }
}

}  // namespace
}  // namespace zortest::sift
