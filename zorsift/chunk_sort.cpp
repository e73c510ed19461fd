#include "zorsift/chunk_sort.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "zorsift/comb_sort.h"
#include "zorsift/work_pool.h"

namespace zorsift {

namespace {

constexpr int kSamplesPerPiece = 64;
// A piece takes at least this many records per block on average, so that finding where
// the pieces cut the blocks stays small beside merging them.
constexpr std::int64_t kPieceRecordsPerBlock = 4;

std::int64_t block_count(std::int64_t count, int records_per_block) {
    return (count + records_per_block - 1) / records_per_block;
}

std::int64_t piece_count(std::int64_t count, int records_per_block, int record_length,
                         const ChunkWork& work) {
    std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(record_length);
    std::int64_t pieces =
        static_cast<std::int64_t>(bytes / (work.piece_bytes > 0 ? work.piece_bytes : 1));
    std::int64_t blocks = block_count(count, records_per_block);
    if (blocks > 1) {
        std::int64_t most = count / (kPieceRecordsPerBlock * blocks);
        if (pieces > most) pieces = most;
    }
    if (pieces > count) pieces = count;
    return pieces < 1 ? 1 : pieces;
}

// The stretch [at, end) of one block's entries that a piece merges.
struct Cursor {
    const SortEntry* at;
    const SortEntry* end;
};

// Merges the cursors' stretches (in block order, so that a tie goes to the first) into out.
template <class View>
void merge_stretches(const View& view, const KeyRule& key, std::vector<Cursor>& runs,
                     unsigned char* out, std::size_t record_length) {
    const int n = static_cast<int>(runs.size());
    if (n == 1) {
        for (const SortEntry* e = runs[0].at; e != runs[0].end; ++e, out += record_length)
            view.emit(e->record, out);
        return;
    }
    // a's next record goes out before b's: the key order, then the block that comes first;
    // a stretch that is used up comes last.
    auto before = [&](int a, int b) {
        const Cursor& x = runs[static_cast<std::size_t>(a)];
        const Cursor& y = runs[static_cast<std::size_t>(b)];
        bool x_done = x.at == x.end, y_done = y.at == y.end;
        if (x_done || y_done) return y_done && (!x_done || a < b);
        int c = compare_entries(view, *x.at, *y.at, key);
        if (c != 0) return key.descending ? c > 0 : c < 0;
        return a < b;
    };
    // Leaves n..2n-1 stand for the stretches; node k keeps the loser of its two subtrees'
    // winners, so that replaying a leaf's path to the root finds the next winner.
    std::vector<int> losers(static_cast<std::size_t>(n)), winners(2 * static_cast<std::size_t>(n));
    for (int b = 0; b < n; ++b)
        winners[static_cast<std::size_t>(n + b)] = b;
    for (int k = n - 1; k >= 1; --k) {
        int left = winners[2 * static_cast<std::size_t>(k)];
        int right = winners[2 * static_cast<std::size_t>(k) + 1];
        bool left_wins = before(left, right);
        winners[static_cast<std::size_t>(k)] = left_wins ? left : right;
        losers[static_cast<std::size_t>(k)] = left_wins ? right : left;
    }
    int winner = winners[1];
    std::int64_t total = 0;
    for (const Cursor& c : runs)
        total += c.end - c.at;
    for (std::int64_t taken = 0; taken < total; ++taken, out += record_length) {
        Cursor& run = runs[static_cast<std::size_t>(winner)];
        view.emit(run.at->record, out);
        ++run.at;
        for (int k = (winner + n) >> 1; k >= 1; k >>= 1) {
            int& loser = losers[static_cast<std::size_t>(k)];
            if (before(loser, winner)) std::swap(loser, winner);
        }
    }
}

}  // namespace

template <class View>
void sort_chunk_blocks(const View& view, const KeyRule& key, std::int64_t count,
                       int records_per_block, int threads, SortEntry* entries) {
    std::int64_t blocks = block_count(count, records_per_block);
    parallel_for(threads, blocks, [&](std::int64_t w) {
        std::int64_t first = w * records_per_block;
        std::int64_t left = count - first;
        int records = static_cast<int>(left < records_per_block ? left : records_per_block);
        sort_block(view, key, static_cast<std::uint32_t>(first), records, entries + first);
    });
}

std::size_t merge_chunk_memory(std::int64_t count, int records_per_block, int record_length,
                               const ChunkWork& work) {
    std::int64_t pieces = piece_count(count, records_per_block, record_length, work);
    std::int64_t blocks = block_count(count, records_per_block);
    std::size_t piece = static_cast<std::size_t>(count) * static_cast<std::size_t>(record_length) /
                        static_cast<std::size_t>(pieces);
    std::int64_t window = work.window < pieces ? work.window : pieces;
    std::size_t bounds = blocks > 1 ? static_cast<std::size_t>((pieces + 1) * blocks) * 4 : 0;
    // Sampled cuts leave pieces somewhat uneven: room for twice the mean.
    return static_cast<std::size_t>(window) * 2 * piece + bounds +
           static_cast<std::size_t>(pieces) * kSamplesPerPiece * sizeof(std::int64_t);
}

template <class View>
ChunkMerge merge_chunk_blocks(const View& view, const KeyRule& key, const SortEntry* entries,
                              std::int64_t count, int records_per_block, int record_length,
                              const ChunkWork& work, RecordSink& out) {
    const std::int64_t t = records_per_block;
    const std::int64_t blocks = block_count(count, records_per_block);
    const std::int64_t pieces = piece_count(count, records_per_block, record_length, work);
    const std::size_t r = static_cast<std::size_t>(record_length);
    auto block_length = [&](std::int64_t j) {
        std::int64_t left = count - j * t;
        return static_cast<std::uint32_t>(left < t ? left : t);
    };

    // bounds[q * blocks + j]: where piece q starts in block j (piece `pieces` is the end).
    std::vector<std::uint32_t> bounds;
    if (blocks > 1) {
        bounds.assign(static_cast<std::size_t>((pieces + 1) * blocks), 0);
        for (std::int64_t j = 0; j < blocks; ++j)
            bounds[static_cast<std::size_t>(pieces * blocks + j)] = block_length(j);
    }
    if (blocks > 1 && pieces > 1) {
        // Entries in the order of the whole merge: key, then place in the array (block,
        // then place in the block).
        auto precedes = [&](std::int64_t a, std::int64_t b) {
            int c = compare_entries(view, entries[a], entries[b], key);
            if (c != 0) return key.descending ? c > 0 : c < 0;
            return a < b;
        };
        std::int64_t samples =
            pieces * kSamplesPerPiece < count ? pieces * kSamplesPerPiece : count;
        std::vector<std::int64_t> sample(static_cast<std::size_t>(samples));
        for (std::int64_t s = 0; s < samples; ++s)
            sample[static_cast<std::size_t>(s)] = s * count / samples;
        std::sort(sample.begin(), sample.end(), precedes);
        parallel_for(work.threads, pieces - 1, [&](std::int64_t i) {
            std::int64_t q = i + 1;
            std::int64_t cut = sample[static_cast<std::size_t>(q * samples / pieces)];
            const SortEntry& at = entries[cut];
            std::int64_t cut_block = cut / t;
            for (std::int64_t j = 0; j < blocks; ++j) {
                const SortEntry* first = entries + j * t;
                const SortEntry* last = first + block_length(j);
                const SortEntry* bound;
                if (j < cut_block) {  // equal keys of an earlier block go before the cut
                    bound = std::upper_bound(first, last, at,
                                             [&](const SortEntry& x, const SortEntry& y) {
                                                 return goes_before(view, x, y, key);
                                             });
                } else if (j > cut_block) {  // ... and those of a later block after it
                    bound = std::lower_bound(first, last, at,
                                             [&](const SortEntry& x, const SortEntry& y) {
                                                 return goes_before(view, x, y, key);
                                             });
                } else {
                    bound = entries + cut;
                }
                bounds[static_cast<std::size_t>(q * blocks + j)] =
                    static_cast<std::uint32_t>(bound - first);
            }
        });
    }

    auto piece_records = [&](std::int64_t q) -> std::int64_t {
        if (blocks <= 1) return (q + 1) * count / pieces - q * count / pieces;
        std::int64_t n = 0;
        for (std::int64_t j = 0; j < blocks; ++j) {
            n += bounds[static_cast<std::size_t>((q + 1) * blocks + j)] -
                 bounds[static_cast<std::size_t>(q * blocks + j)];
        }
        return n;
    };
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(pieces));
    std::int64_t largest = 0;
    for (std::int64_t q = 0; q < pieces; ++q) {
        sizes[static_cast<std::size_t>(q)] = piece_records(q);
        largest = std::max(largest, sizes[static_cast<std::size_t>(q)]);
    }

    int window = static_cast<int>(work.window < pieces ? work.window : pieces);
    if (window < 1) window = 1;
    if (work.threads <= 1) window = 1;
    std::vector<std::unique_ptr<unsigned char[]>> slots(static_cast<std::size_t>(window));
    for (auto& slot : slots) {
        slot.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(largest) * r]);
        if (slot == nullptr) return ChunkMerge::no_memory;
    }

    auto make = [&](std::int64_t q, int slot) {
        unsigned char* buffer = slots[static_cast<std::size_t>(slot)].get();
        std::vector<Cursor> runs;
        if (blocks <= 1) {
            runs.push_back({entries + q * count / pieces, entries + (q + 1) * count / pieces});
        } else {
            for (std::int64_t j = 0; j < blocks; ++j) {
                std::uint32_t lo = bounds[static_cast<std::size_t>(q * blocks + j)];
                std::uint32_t hi = bounds[static_cast<std::size_t>((q + 1) * blocks + j)];
                if (lo < hi) runs.push_back({entries + j * t + lo, entries + j * t + hi});
            }
        }
        if (!runs.empty()) merge_stretches(view, key, runs, buffer, r);
    };
    auto use = [&](std::int64_t q, int slot) {
        std::size_t bytes = static_cast<std::size_t>(sizes[static_cast<std::size_t>(q)]) * r;
        return bytes == 0 || out.put(slots[static_cast<std::size_t>(slot)].get(), bytes);
    };
    return ordered_pieces(work.threads, pieces, window, make, use) ? ChunkMerge::ok
                                                                   : ChunkMerge::refused;
}

template void sort_chunk_blocks<FixedRecords>(const FixedRecords&, const KeyRule&, std::int64_t,
                                              int, int, SortEntry*);
template void sort_chunk_blocks<PaddedLines>(const PaddedLines&, const KeyRule&, std::int64_t, int,
                                             int, SortEntry*);
template ChunkMerge merge_chunk_blocks<FixedRecords>(const FixedRecords&, const KeyRule&,
                                                     const SortEntry*, std::int64_t, int, int,
                                                     const ChunkWork&, RecordSink&);
template ChunkMerge merge_chunk_blocks<PaddedLines>(const PaddedLines&, const KeyRule&,
                                                    const SortEntry*, std::int64_t, int, int,
                                                    const ChunkWork&, RecordSink&);

}  // namespace zorsift
