// One sort, from the measured input to the finished output.
//
// The block phase cuts the input into blocks of t records and comb-sorts each block.  When
// the whole input fits in the memory allowed, all its blocks are sorted at once and merged
// straight into the output.  Otherwise the input is taken in chunks of whole blocks: each
// chunk is sorted and merged in memory into one run, the runs are written to disk, and the
// merge phase merges them all (merge_phase.h).  Either way the order is the one the written
// algorithm gives: each block's comb sort, then one merge of all blocks with ties to the
// lowest-numbered block; a chunk's run is its blocks merged that way, and runs are merged
// with ties to the earlier run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/file_system.h"
#include "zorsift/options.h"
#include "zorsift/record_input.h"
#include "zorsift/sort_plan.h"
#include "zorsift/sort_tuning.h"

namespace zorsift {

struct Output {
    std::string name;
    int handle = -1;
    bool regular = true;  // false: a device or a pipe, written where it stands
};

// Whether the whole input (text_bytes of it held in memory) can be sorted within the
// tuning's memory in one go.
bool fits_in_memory(const SortPlan& plan, std::uint64_t text_bytes, const SortTuning& tuning);

// Sorts the input into the output and closes both; false after a failure (reported).
bool sort_input(platform::FileSystem& fs, RecordInput& input, const SortOptions& options,
                const SortPlan& plan, Output& output, const SortTuning& tuning);

}  // namespace zorsift
