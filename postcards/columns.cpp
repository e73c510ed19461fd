/*
 * Fills columns greedily from the front: each pass skips leading blanks, picks a break within the
 * capacity and starts the next pass there.
 */
#include "postcards/columns.h"

namespace zor::postcards {

bool break_columns(const Cells& cells, int first_capacity, int next_capacity,
                   std::vector<ColumnSpan>& columns) {
    columns.clear();
    std::size_t start = 0;
    const std::size_t n = cells.size();
    while (start < n) {
        while (start < n && cells[start].blank())
            ++start;
        if (start == n) break;
        const int capacity = columns.empty() ? first_capacity : next_capacity;
        if (capacity < 1) return false;
        const std::size_t cap = static_cast<std::size_t>(capacity);
        if (n - start <= cap) {
            std::size_t end = n;
            while (end > start && cells[end - 1].blank())
                --end;
            columns.push_back({start, end - start});
            break;
        }
        // The column is cells [start, end): end is a blank within reach, else the last
        // place where a break is allowed.
        std::size_t end = 0;
        // More than cap cells remain, so cells[start + cap] exists; a blank there lets a full
        // column stand. With start 0 and cap 10, k tries 10 down to 6.
        for (std::size_t k = start + cap; k > start + cap / 2; --k) {
            if (cells[k].blank()) {
                end = k;
                break;
            }
        }
        if (end == 0) {
            // Without such a blank, the longest column whose last cell may be parted from the next
            // is taken; end still 0 afterwards means there is none.
            for (std::size_t k = start + cap; k > start; --k) {
                if (cells[k].blank() || !cells[k - 1].keep_with_next) {
                    end = k;
                    break;
                }
            }
        }
        if (end == 0) return false;
        std::size_t last = end;
        while (last > start && cells[last - 1].blank())
            --last;
        columns.push_back({start, last - start});
        // When end is a blank, the skip at the head of the loop drops it.
        start = end;
    }
    return true;
}

}  // namespace zor::postcards
