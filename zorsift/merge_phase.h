// The merge phase on disk, for an input larger than the memory allowed: the block phase has
// left sorted runs of consecutive records, and one merge takes them all into the output.
//
// Where the runs are depends on the output.  A regular output file holds the runs itself,
// as the written algorithm keeps its sorted blocks there; they are merged into the work file
// SORTWK.TMP, which then replaces the output.  An output that is not a regular file (a
// device) cannot be read back or replaced: the runs are kept in the work file, and the
// merge writes straight into the output.
//
// When there are more runs than the memory gives buffers for, groups of consecutive runs
// are merged first, back and forth between two files (or two halves of the work file).
// Because a tie always goes to the run that comes first, and a run made of consecutive runs
// keeps their order among equal keys, this gives exactly the order of one merge of all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/os/file_system.h"
#include "zorsift/merge.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

struct MergeMemory {
    int fan_in = 2;                 // runs merged at once
    std::size_t read_bytes = 0;     // all run buffers together
    std::size_t write_records = 0;  // records gathered per write, a multiple of t
};

// The merge's memory within `memory` bytes, for `runs` runs; fan_in_cap > 1 sets how many
// runs are merged at once instead.
MergeMemory merge_memory(const SortPlan& plan, std::int64_t runs, std::uint64_t memory,
                         int fan_in_cap);

// Regular output: the runs are in the output file (open as output); merged via the work
// file, which takes the output's name.  Closes the output.  False after a failure (reported).
bool merge_into_output(platform::FileSystem& fs, const SortPlan& plan, const std::vector<Run>& runs,
                       const std::string& output_name, int output, const MergeMemory& memory,
                       bool silent);

// Any other output: the runs are in the work file (open as work) from byte base on; merged
// into the output where it stands.  The work file is closed and removed.  False after a
// failure (reported).
bool merge_onto_device(platform::FileSystem& fs, const SortPlan& plan, const std::vector<Run>& runs,
                       int work, std::uint64_t base, int output, const MergeMemory& memory,
                       bool silent);

}  // namespace zorsift
