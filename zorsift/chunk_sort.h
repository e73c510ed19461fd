// Sorting a chunk of records in memory: the blocks of t records are comb-sorted on all
// threads (each block on its own, so the order does not depend on how they are shared
// out), and then all the chunk's blocks are merged at once.
//
// The merge takes, among the blocks' next records, the one whose key comes first, and among
// equal keys the one of the lowest-numbered block.  That is the blocks' records ordered by
// key, then by block, then by place in the sorted block: a total order.  So the merged
// output can be cut into pieces at sampled records of that order, each piece merged on its
// own thread from the blocks' matching stretches (found by binary search), and the pieces
// written one after another give exactly the output of one merge (a sink that takes them
// placed has each written where it belongs by the thread that made it).  Many blocks are first
// merged in groups of consecutive blocks, each group on its own thread: a group keeps its
// blocks' order among equal keys, so the order is the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zorsift/record_sink.h"
#include "zorsift/record_view.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

struct ChunkWork {
    int threads = 1;
    std::size_t piece_bytes = std::size_t{4} << 20;  // about this much output a piece
    int window = 2;                                  // pieces made ahead of their writing
};

// Sorts the count records of view (0 to count - 1) block by block into entries, the
// entries of each block of records_per_block in its own stretch.
template <class View>
void sort_chunk_blocks(const View& view, const KeyRule& key, std::int64_t count,
                       int records_per_block, int threads, SortEntry* entries);

enum class ChunkMerge { ok, refused, no_memory };

// Puts the records of the sorted blocks in entries (count of them) into out in merged
// order; entries is left in that order, or part way to it.  refused: out failed (and
// reported it); no_memory: nothing was put.
template <class View>
ChunkMerge merge_chunk_blocks(const View& view, const KeyRule& key, SortEntry* entries,
                              std::int64_t count, int records_per_block, int record_length,
                              const ChunkWork& work, RecordSink& out);

// The memory merge_chunk_blocks holds beyond the entries, at most.
std::size_t merge_chunk_memory(std::int64_t count, int records_per_block, int record_length,
                               const ChunkWork& work);

}  // namespace zorsift
