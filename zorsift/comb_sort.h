// The comb sort of one block.  Its exact sequence of comparisons and swaps decides where
// records with equal keys end up, so it is kept as it is: the gap starts at the number of
// records and shrinks by 1.3 each pass (truncated; 0 becomes 1, 9 and 10 become 11), and
// passes run until one at gap 1 swaps nothing.
//
// sort_block applies it to small entries (key prefix and record number) instead of the
// records themselves: the decisions depend on the keys alone, so the order that comes out
// is the one that swapping whole records gives, at a fraction of the copying.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "zorsift/key_compare.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

// out_of_order(a, b) tells when a must not stay before b.  Returns the number of swaps.
template <class T, class OutOfOrder>
std::int64_t comb_sort(T* records, int count, OutOfOrder out_of_order) {
    std::int64_t total_swaps = 0;
    if (count < 2) return 0;
    int gap = count;
    std::int64_t swaps;
    do {
        gap = gap * 10 / 13;  // gap / 1.3, truncated, without rounding error
        if (gap == 0) {
            gap = 1;
        } else if (gap == 9 || gap == 10) {
            gap = 11;
        }
        swaps = 0;
        for (int i = 0; i + gap < count; ++i) {
            if (out_of_order(records[i], records[i + gap])) {
                std::swap(records[i], records[i + gap]);
                ++swaps;
            }
        }
        total_swaps += swaps;
    } while (swaps != 0 || gap != 1);
    return total_swaps;
}

// Sorts blocks of up to t records of r bytes.  Holds its own entries and the area the
// sorted records are gathered into.
class BlockSorter {
  public:
    // False when the memory is not available.
    bool allocate(int records_per_block, int record_length);

    // The count records of area, sorted by key into the sorter's own area; returns it.
    const unsigned char* sort(const unsigned char* area, int count, const KeyRule& key);

  private:
    struct Entry {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    std::unique_ptr<Entry[]> entries_;
    std::unique_ptr<unsigned char[]> sorted_;
    int record_length_ = 0;
};

}  // namespace zorsift
