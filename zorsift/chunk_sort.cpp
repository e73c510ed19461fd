#include "zorsift/chunk_sort.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/os/large_area.h"
#include "zorsift/comb_sort.h"
#include "zorsift/work_pool.h"

namespace zorsift {

namespace {

constexpr int kSamplesPerPiece = 64;
// The pieces are cut from at most this many runs: blocks beyond it are first merged in
// groups of consecutive blocks, so that finding where a piece starts in every run stays
// small beside merging it, and the tournament fits the cache.
constexpr std::int64_t kMostCutRuns = 256;
// A piece takes at least this many records per run on average, for the same reason.
constexpr std::int64_t kPieceRecordsPerRun = 4;
constexpr int kPiecesPerThread = 4;
constexpr std::size_t kLeastPiece = std::size_t{64} << 10;

std::int64_t runs_of(std::int64_t count, std::int64_t run_length) {
    return (count + run_length - 1) / run_length;
}

// Blocks merged into one run before the pieces are cut: 1 when they are few enough.
std::int64_t group_blocks(std::int64_t count, int records_per_block) {
    std::int64_t blocks = runs_of(count, records_per_block);
    return blocks <= kMostCutRuns ? 1 : runs_of(blocks, kMostCutRuns);
}

std::int64_t piece_count(std::int64_t count, std::int64_t run_length, int record_length,
                         const ChunkWork& work) {
    std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(record_length);
    std::int64_t pieces =
        static_cast<std::int64_t>(bytes / (work.piece_bytes > 0 ? work.piece_bytes : 1));
    std::int64_t runs = runs_of(count, run_length);
    if (runs > 1) {
        // Enough pieces to keep every thread busy while the first ones are written (so a
        // smaller output holds smaller pieces in memory), none smaller than kLeastPiece.
        std::int64_t busy = std::int64_t{kPiecesPerThread} * work.threads;
        std::int64_t most_small = static_cast<std::int64_t>(bytes / kLeastPiece);
        if (busy > most_small) busy = most_small;
        if (pieces < busy) pieces = busy;
        std::int64_t most = count / (kPieceRecordsPerRun * runs);
        if (pieces > most) pieces = most;
    }
    if (pieces > count) pieces = count;
    return pieces < 1 ? 1 : pieces;
}

// The stretch [at, end) of one run's entries that a merge takes.
struct Cursor {
    const SortEntry* at;
    const SortEntry* end;
};

// Merges the cursors' stretches (in run order, so that a tie goes to the first), handing
// each entry to put in turn.  The heads' key prefixes are kept side by side, in the merge's
// order (with /R turned over), so that the tournament mostly compares numbers in one small
// array; the record of a new head is fetched ahead while the other heads go out.
template <class View, class Put>
void merge_stretches(const View& view, const KeyRule& key, std::vector<Cursor>& runs, Put put) {
    const int n = static_cast<int>(runs.size());
    if (n == 1) {
        for (const SortEntry* e = runs[0].at; e != runs[0].end; ++e)
            put(*e);
        return;
    }
    const std::uint64_t turn = key.descending ? ~std::uint64_t{0} : 0;
    std::vector<std::uint64_t> head(static_cast<std::size_t>(n));
    std::vector<unsigned char> done(static_cast<std::size_t>(n));
    auto take_head = [&](int b) {
        const Cursor& c = runs[static_cast<std::size_t>(b)];
        if (c.at == c.end) {
            done[static_cast<std::size_t>(b)] = 1;
            head[static_cast<std::size_t>(b)] = ~std::uint64_t{0};
            return;
        }
        head[static_cast<std::size_t>(b)] = c.at->prefix ^ turn;
        view.prefetch(c.at->where);
    };
    // a's next record goes out before b's: the key order, then the run that comes first;
    // a stretch that is used up comes last.
    auto before = [&](int a, int b) {
        std::uint64_t x = head[static_cast<std::size_t>(a)], y = head[static_cast<std::size_t>(b)];
        if (x != y) return x < y;
        bool a_done = done[static_cast<std::size_t>(a)] != 0;
        bool b_done = done[static_cast<std::size_t>(b)] != 0;
        if (a_done || b_done) return b_done && (!a_done || a < b);
        int c = view.tail(runs[static_cast<std::size_t>(a)].at->where,
                          runs[static_cast<std::size_t>(b)].at->where, key);
        if (c != 0) return key.descending ? c > 0 : c < 0;
        return a < b;
    };
    for (int b = 0; b < n; ++b)
        take_head(b);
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
    for (std::int64_t taken = 0; taken < total; ++taken) {
        Cursor& run = runs[static_cast<std::size_t>(winner)];
        put(*run.at);
        ++run.at;
        take_head(winner);
        for (int k = (winner + n) >> 1; k >= 1; k >>= 1) {
            int& loser = losers[static_cast<std::size_t>(k)];
            if (before(loser, winner)) std::swap(loser, winner);
        }
    }
}

// Merges each group of `group` consecutive blocks into one run in place, the groups on
// their own threads.  False when the memory for it cannot be had.
template <class View>
bool merge_groups(const View& view, const KeyRule& key, SortEntry* entries, std::int64_t count,
                  std::int64_t records_per_block, std::int64_t group, int threads) {
    const std::int64_t run_length = group * records_per_block;
    const std::int64_t groups = runs_of(count, run_length);
    std::vector<platform::LargeArea<SortEntry>> scratch(static_cast<std::size_t>(threads));
    for (auto& s : scratch) {
        s = platform::large_area<SortEntry>(static_cast<std::size_t>(run_length));
        if (s == nullptr) return false;
    }
    // Each worker keeps to one scratch area; the groups go to whichever worker is free, so
    // that one held up (the machine busy with other work) holds up no share of them.
    parallel_for_workers(threads, groups, [&](std::int64_t g, int worker) {
        SortEntry* into = scratch[static_cast<std::size_t>(worker)].get();
        std::int64_t first = g * run_length;
        std::int64_t end = std::min(count, first + run_length);
        std::vector<Cursor> blocks;
        for (std::int64_t b = first; b < end; b += records_per_block)
            blocks.push_back({entries + b, entries + std::min(end, b + records_per_block)});
        SortEntry* out = into;
        merge_stretches(view, key, blocks, [&](const SortEntry& e) { *out++ = e; });
        std::copy(into, out, entries + first);
    });
    return true;
}

}  // namespace

template <class View>
void sort_chunk_blocks(const View& view, const KeyRule& key, std::int64_t count,
                       int records_per_block, int threads, SortEntry* entries) {
    std::int64_t blocks = runs_of(count, records_per_block);
    parallel_for(threads, blocks, [&](std::int64_t w) {
        std::int64_t first = w * records_per_block;
        std::int64_t left = count - first;
        int records = static_cast<int>(left < records_per_block ? left : records_per_block);
        sort_block(view, key, static_cast<std::uint32_t>(first), records, entries + first);
    });
}

std::size_t merge_chunk_memory(std::int64_t count, int records_per_block, int record_length,
                               const ChunkWork& work) {
    std::int64_t group = group_blocks(count, records_per_block);
    std::int64_t run_length = group * records_per_block;
    std::int64_t pieces = piece_count(count, run_length, record_length, work);
    std::int64_t runs = runs_of(count, run_length);
    std::size_t piece = static_cast<std::size_t>(count) * static_cast<std::size_t>(record_length) /
                        static_cast<std::size_t>(pieces);
    std::int64_t window = work.window < pieces ? work.window : pieces;
    std::size_t bounds = runs > 1 ? static_cast<std::size_t>((pieces + 1) * runs) * 4 : 0;
    std::size_t scratch = group > 1 ? static_cast<std::size_t>(work.threads) *
                                          static_cast<std::size_t>(run_length) * sizeof(SortEntry)
                                    : 0;
    // Sampled cuts leave pieces somewhat uneven: room for twice the mean.
    return static_cast<std::size_t>(window) * 2 * piece + bounds + scratch +
           static_cast<std::size_t>(pieces) * kSamplesPerPiece * sizeof(std::int64_t);
}

template <class View>
ChunkMerge merge_chunk_blocks(const View& view, const KeyRule& key, SortEntry* entries,
                              std::int64_t count, int records_per_block, int record_length,
                              const ChunkWork& work, RecordSink& out) {
    const std::int64_t group = group_blocks(count, records_per_block);
    if (group > 1 &&
        !merge_groups(view, key, entries, count, records_per_block, group, work.threads)) {
        return ChunkMerge::no_memory;
    }
    const std::int64_t run_length = group * records_per_block;
    const std::int64_t runs = runs_of(count, run_length);
    const std::int64_t pieces = piece_count(count, run_length, record_length, work);
    const std::size_t r = static_cast<std::size_t>(record_length);
    auto length_of = [&](std::int64_t j) {
        std::int64_t left = count - j * run_length;
        return static_cast<std::uint32_t>(left < run_length ? left : run_length);
    };

    // bounds[q * runs + j]: where piece q starts in run j (piece `pieces` is the end).
    std::vector<std::uint32_t> bounds;
    if (runs > 1) {
        bounds.assign(static_cast<std::size_t>((pieces + 1) * runs), 0);
        for (std::int64_t j = 0; j < runs; ++j)
            bounds[static_cast<std::size_t>(pieces * runs + j)] = length_of(j);
    }
    if (runs > 1 && pieces > 1) {
        // Entries in the order of the whole merge: key, then place in the array (run, then
        // place in the run).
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
        auto in_order = [&](const SortEntry& x, const SortEntry& y) {
            return goes_before(view, x, y, key);
        };
        parallel_for(work.threads, pieces - 1, [&](std::int64_t i) {
            std::int64_t q = i + 1;
            std::int64_t cut = sample[static_cast<std::size_t>(q * samples / pieces)];
            const SortEntry& at = entries[cut];
            std::int64_t cut_run = cut / run_length;
            for (std::int64_t j = 0; j < runs; ++j) {
                const SortEntry* first = entries + j * run_length;
                const SortEntry* last = first + length_of(j);
                const SortEntry* bound;
                if (j < cut_run) {  // equal keys of an earlier run go before the cut
                    bound = std::upper_bound(first, last, at, in_order);
                } else if (j > cut_run) {  // ... and those of a later run after it
                    bound = std::lower_bound(first, last, at, in_order);
                } else {
                    bound = entries + cut;
                }
                bounds[static_cast<std::size_t>(q * runs + j)] =
                    static_cast<std::uint32_t>(bound - first);
            }
        });
    }

    auto piece_records = [&](std::int64_t q) -> std::int64_t {
        if (runs <= 1) return (q + 1) * count / pieces - q * count / pieces;
        std::int64_t n = 0;
        for (std::int64_t j = 0; j < runs; ++j) {
            n += bounds[static_cast<std::size_t>((q + 1) * runs + j)] -
                 bounds[static_cast<std::size_t>(q * runs + j)];
        }
        return n;
    };
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(pieces));
    std::int64_t largest = 0;
    for (std::int64_t q = 0; q < pieces; ++q) {
        sizes[static_cast<std::size_t>(q)] = piece_records(q);
        largest = std::max(largest, sizes[static_cast<std::size_t>(q)]);
    }

    // Placed, each worker writes the pieces it makes from a buffer of its own; in order, a
    // piece waits in its slot of the window until those before it are written.
    const bool placed = out.takes_placed() && work.threads > 1 && pieces > 1;
    int window = static_cast<int>(work.window < pieces ? work.window : pieces);
    if (window < 1 || work.threads <= 1) window = 1;
    if (placed) window = static_cast<int>(work.threads < pieces ? work.threads : pieces);
    std::vector<platform::LargeArea<unsigned char>> slots(static_cast<std::size_t>(window));
    for (auto& slot : slots) {
        slot = platform::large_area<unsigned char>(static_cast<std::size_t>(largest) * r);
        if (slot == nullptr) return ChunkMerge::no_memory;
    }

    auto make = [&](std::int64_t q, int slot) {
        unsigned char* buffer = slots[static_cast<std::size_t>(slot)].get();
        std::vector<Cursor> stretches;
        if (runs <= 1) {
            stretches.push_back({entries + q * count / pieces, entries + (q + 1) * count / pieces});
        } else {
            for (std::int64_t j = 0; j < runs; ++j) {
                std::uint32_t lo = bounds[static_cast<std::size_t>(q * runs + j)];
                std::uint32_t hi = bounds[static_cast<std::size_t>((q + 1) * runs + j)];
                const SortEntry* base = entries + j * run_length;
                if (lo < hi) stretches.push_back({base + lo, base + hi});
            }
        }
        if (stretches.empty()) return;
        merge_stretches(view, key, stretches, [&](const SortEntry& e) {
            view.emit(e.where, buffer);
            buffer += r;
        });
    };
    if (placed) {
        std::vector<std::int64_t> starts(static_cast<std::size_t>(pieces), 0);
        for (std::int64_t q = 1; q < pieces; ++q) {
            starts[static_cast<std::size_t>(q)] =
                starts[static_cast<std::size_t>(q - 1)] + sizes[static_cast<std::size_t>(q - 1)];
        }
        // After a failure only the pieces before it are still made: they are what writing in
        // order would have put down before it.
        std::atomic<std::int64_t> failed{pieces};
        parallel_for_workers(window, pieces, [&](std::int64_t q, int worker) {
            if (q > failed.load()) return;
            make(q, worker);
            std::size_t bytes = static_cast<std::size_t>(sizes[static_cast<std::size_t>(q)]) * r;
            if (bytes == 0 || out.put_at(starts[static_cast<std::size_t>(q)],
                                         slots[static_cast<std::size_t>(worker)].get(), bytes)) {
                return;
            }
            std::int64_t seen = failed.load();
            while (q < seen && !failed.compare_exchange_weak(seen, q)) {
            }
        });
        return out.finish_placed() ? ChunkMerge::ok : ChunkMerge::refused;
    }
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
                                                     SortEntry*, std::int64_t, int, int,
                                                     const ChunkWork&, RecordSink&);
template ChunkMerge merge_chunk_blocks<PaddedLines>(const PaddedLines&, const KeyRule&, SortEntry*,
                                                    std::int64_t, int, int, const ChunkWork&,
                                                    RecordSink&);

}  // namespace zorsift
