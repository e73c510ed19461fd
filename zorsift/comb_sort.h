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
#include <utility>

#include "zorsift/record_view.h"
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

// The count records of view from number first, as entries in entries[0, count), comb-sorted
// by key.  A view whose records are not numbered has their entries' where filled in already.
template <class View>
void sort_block(const View& view, const KeyRule& key, std::uint32_t first, int count,
                SortEntry* entries) {
    for (int i = 0; i < count; ++i) {
        std::uint64_t where;
        if constexpr (View::numbered) {
            where = view.locate(first + static_cast<std::uint32_t>(i));
        } else {
            where = entries[i].where;
        }
        entries[i] = SortEntry{view.prefix(where, key), where};
    }
    if (key.descending) {
        comb_sort(entries, count, [&](const SortEntry& a, const SortEntry& b) {
            return compare_entries(view, a, b, key) < 0;
        });
    } else {
        comb_sort(entries, count, [&](const SortEntry& a, const SortEntry& b) {
            return compare_entries(view, a, b, key) > 0;
        });
    }
}

}  // namespace zorsift
