// The gap sequence of the comb sort: shrinking by 1.3, 9 and 10 turned into 11, and passes
// at gap 1 until one swaps nothing.
#include "zorsift/comb_sort.h"

#include <gtest/gtest.h>

#include <vector>

namespace zortest::sift {
namespace {

// The gap of each pass, read from the distance between the records compared.
std::vector<long> gaps_of(std::vector<int> values) {
    std::vector<long> gaps;
    zorsift::comb_sort(values.data(), static_cast<int>(values.size()),
                       [&](const int& a, const int& b) {
                           long gap = &b - &a;
                           if (&a == values.data()) gaps.push_back(gap);
                           return a > b;
                       });
    return gaps;
}

TEST(CombSort, GapSequence) {
    struct Case {
        std::vector<int> values;
        std::vector<long> gaps;
    } cases[] = {
        {{}, {}},
        {{1}, {}},
        {{1, 2}, {1}},
        {{2, 1}, {1, 1}},
        // 13 / 1.3 is 10, which becomes 11.
        {std::vector<int>(13, 0), {11, 8, 6, 4, 3, 2, 1}},
        {std::vector<int>(100, 0), {76, 58, 44, 33, 25, 19, 14, 11, 8, 6, 4, 3, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gaps_of(c.values), c.gaps) << c.values.size();
}

TEST(CombSort, CountsSwapsAndSorts) {
    std::vector<int> values = {5, 4, 3, 2, 1};
    // gap 3: (5,2) (4,1) swap; gap 2: 2 1 3 5 4 -> (2,3) ok (1,5) ok (3,4) ok;
    // gap 1: 2>1 swap, then 5>4 swap; gap 1 again: none.
    std::int64_t swaps = zorsift::comb_sort(values.data(), 5, [](int a, int b) { return a > b; });
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(swaps, 4);
}

}  // namespace
}  // namespace zortest::sift
