// Breaking a line of cells (vertical_form.h) into columns: as many cells a column as fit,
// at a blank where one stands in the second half of the column, else after the last cell
// that may end one; never inside a house number or against the bracket and kana rules.
// A blank where a column breaks is dropped.
#pragma once

#include <cstddef>
#include <vector>

#include "postcards/vertical_form.h"

namespace zor::postcards {

struct ColumnSpan {
    std::size_t first = 0, count = 0;
};

// The first column holds at most first_capacity cells, the others next_capacity.  False
// when the cells cannot be broken so (a part that must keep together is longer than a
// column, or a capacity is below one); columns then holds what was made.
bool break_columns(const Cells& cells, int first_capacity, int next_capacity,
                   std::vector<ColumnSpan>& columns);

}  // namespace zor::postcards
