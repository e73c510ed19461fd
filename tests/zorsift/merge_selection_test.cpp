// Both merges against the plain rule on many random groups of sorted runs with plenty of
// equal keys: the records must come out stably sorted by key (a tie goes to the earlier
// run).  The merge on disk reads runs of any lengths through small buffers; the merge in
// memory cuts its output into pieces merged on several threads, handed over in order or
// placed where they belong as they are made.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/memory_file_system.h"
#include "zorsift/chunk_sort.h"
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

// Random sorted runs and what merging them must give.
struct Runs {
    int record_length = 0;
    KeyRule key;
    std::vector<std::int64_t> lengths;
    std::vector<std::string> records;  // run after run, each sorted
    std::string expected;

    std::string file() const {
        std::string bytes;
        for (const std::string& s : records)
            bytes += s;
        return bytes;
    }
};

// Runs of equal length (but the last) when blocks is set, else of random lengths.
Runs random_runs(std::mt19937& rng, bool blocks) {
    const std::string alphabet = "aAbB \x82\xa0";
    Runs runs;
    int r = runs.record_length = 1 + static_cast<int>(rng() % 12);
    KeyRule& key = runs.key;
    key.start = static_cast<int>(rng() % static_cast<unsigned>(r));
    key.length = 1 + static_cast<int>(rng() % static_cast<unsigned>(r - key.start));
    key.exact = rng() % 2 == 0;
    key.descending = rng() % 2 == 0;
    auto key_less = [&](const std::string& a, const std::string& b) {
        int c = compare_by_hand(a, b, key);
        return key.descending ? c > 0 : c < 0;
    };
    // Blocks long beside their number, so that the merge in memory makes many pieces; or
    // more blocks than it cuts pieces from, so that it merges them in groups first.
    bool grouped = blocks && rng() % 4 == 0;
    int count = grouped ? 257 + static_cast<int>(rng() % 500)
                        : 1 + static_cast<int>(rng() % (blocks ? 12 : 40));
    std::int64_t block = 1 + rng() % (grouped ? 8 : blocks ? 150 : 25);
    for (int i = 0; i < count; ++i) {
        std::int64_t n = blocks ? block : static_cast<std::int64_t>(rng() % 30);
        if (blocks && i == count - 1) n = 1 + static_cast<std::int64_t>(rng() % block);
        std::vector<std::string> run;
        for (std::int64_t k = 0; k < n; ++k) {
            std::string record;
            for (int j = 0; j < r; ++j)
                record += alphabet[rng() % alphabet.size()];
            run.push_back(record);
        }
        std::sort(run.begin(), run.end(), key_less);
        runs.lengths.push_back(n);
        runs.records.insert(runs.records.end(), run.begin(), run.end());
    }
    std::vector<std::string> merged = runs.records;
    std::stable_sort(merged.begin(), merged.end(), key_less);
    for (const std::string& s : merged)
        runs.expected += s;
    return runs;
}

class Collect final : public zorsift::RecordSink {
  public:
    bool put(const unsigned char* bytes, std::size_t size) override {
        got.append(reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    std::string got;
};

// Takes the records placed too, from any thread, each stretch where it belongs.
class CollectPlaced final : public zorsift::RecordSink {
  public:
    explicit CollectPlaced(int record_length) : r_(static_cast<std::size_t>(record_length)) {}
    bool put(const unsigned char* bytes, std::size_t size) override {
        got.append(reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    bool takes_placed() const override { return true; }
    bool put_at(std::int64_t first, const unsigned char* bytes, std::size_t size) override {
        std::lock_guard<std::mutex> held(lock_);
        std::size_t at = static_cast<std::size_t>(first) * r_;
        if (got.size() < at + size) got.resize(at + size, '?');
        got.replace(at, size, reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    std::string got;

  private:
    std::size_t r_;
    std::mutex lock_;
};

TEST(MergeSelection, TheMergeOnDiskTakesRecordsInStableKeyOrder) {
    std::mt19937 rng(20240611);
    for (int iteration = 0; iteration < 400; ++iteration) {
        platform::MemoryFileSystem fs;
        Runs runs = random_runs(rng, false);
        const int r = runs.record_length;
        fs.write_file("runs", std::string(static_cast<std::size_t>(r), '#') + runs.file());

        zorsift::SortPlan plan;
        plan.record_length = r;
        plan.records_per_block = 1 + static_cast<int>(rng() % 30);
        plan.key = runs.key;
        std::vector<zorsift::Run> list;
        std::int64_t first = 0;
        for (std::int64_t n : runs.lengths) {
            list.push_back({first, n});
            first += n;
        }
        int count = static_cast<int>(list.size());
        // Small run buffers, so that refills fall in the middle of runs.
        std::size_t read_bytes = static_cast<std::size_t>(count * r) * (1 + rng() % 4);
        zorsift::Merger merger(fs, plan, count, read_bytes);
        ASSERT_EQ(merger.allocate(), zorsift::Merger::Allocation::ok);
        Collect sink;
        std::vector<unsigned char> area(static_cast<std::size_t>(plan.records_per_block * r));
        zorsift::MergeBuffer out(area.data(), static_cast<std::size_t>(plan.records_per_block), r,
                                 sink);
        int source = fs.open("runs", platform::OpenMode::read);
        // The runs start one record into the file.
        ASSERT_TRUE(merger.merge({source, static_cast<std::uint64_t>(r)}, list.data(), count, out));
        ASSERT_TRUE(out.finish());
        fs.close(source);
        ASSERT_EQ(sink.got, runs.expected) << "iteration " << iteration;
    }
}

TEST(MergeSelection, TheMergeInMemoryGivesOneMergesOrderInPiecesOnManyThreads) {
    std::mt19937 rng(777);
    for (int iteration = 0; iteration < 400; ++iteration) {
        Runs runs = random_runs(rng, true);
        const int r = runs.record_length;
        std::string bytes = runs.file();
        zorsift::FixedRecords view{reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<std::size_t>(r)};
        std::vector<zorsift::SortEntry> entries;
        for (std::size_t i = 0; i < runs.records.size(); ++i) {
            std::uint64_t where = view.locate(static_cast<std::uint32_t>(i));
            entries.push_back({view.prefix(where, runs.key), where});
        }
        zorsift::ChunkWork work;
        work.threads = 1 + static_cast<int>(rng() % 6);
        work.window = 1 + static_cast<int>(rng() % 4);
        work.piece_bytes = static_cast<std::size_t>(r) * (1 + rng() % 8);  // many small pieces
        Collect in_order;
        CollectPlaced placed(r);
        zorsift::RecordSink& sink =
            iteration % 2 == 0 ? static_cast<zorsift::RecordSink&>(in_order) : placed;
        zorsift::ChunkMerge result = zorsift::merge_chunk_blocks(
            view, runs.key, entries.data(), static_cast<std::int64_t>(entries.size()),
            static_cast<int>(runs.lengths[0]), r, work, sink);
        ASSERT_EQ(result, zorsift::ChunkMerge::ok);
        ASSERT_EQ(iteration % 2 == 0 ? in_order.got : placed.got, runs.expected)
            << "iteration " << iteration;
    }
}

}  // namespace
}  // namespace zortest::sift
