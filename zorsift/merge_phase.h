// The merge phase: the sorted blocks in the output file are merged into the work file
// SORTWK.TMP, which then replaces the output.
//
// The merge holds a head for each block, as many as its tables have room for: t heads and
// 1000 block offsets.  An input of more blocks is merged in passes, each pass merging
// groups of consecutive runs into longer runs, back and forth between the output file and
// the work file.  Because a tie always goes to the run that comes first in the file, and a
// run made of consecutive runs keeps their order among equal keys, the passes give exactly
// the order a single merge of all blocks would.
#pragma once

#include <cstddef>
#include <string>

#include "zorsift/merge.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

struct MergeTuning {
    int fan_in = 0;  // runs merged at once beyond the tables' room; 0: the tables' room
    std::size_t read_bytes = std::size_t{4} << 20;  // all run buffers of one merge together
    Selection selection = Selection::tournament;
};

// Merges the plan's blocks (two or more) held by the open output file and leaves the result
// under the output name; closes the output.  False after a failure (reported).
bool merge_blocks(const SortPlan& plan, const std::string& output_name, int output,
                  unsigned char* sort_area, bool silent, const MergeTuning& tuning);

}  // namespace zorsift
