// The block phase: the input is cut into blocks of t records, each block sorted in memory
// and written to the output file right after the one before, so that block w starts at
// w x D bytes.
#pragma once

#include "zorsift/comb_sort.h"
#include "zorsift/record_input.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

// Sorts every block of the input into the output file.  False after a read or write
// failure (reported); the output then holds the blocks written so far.
bool sort_blocks(RecordInput& input, const SortPlan& plan, int output, bool silent,
                 unsigned char* sort_area, BlockSorter& sorter, const char* input_name);

}  // namespace zorsift
