#include "lha/huffman.h"

#include <algorithm>
#include <numeric>

namespace lha {

// Package-merge: the lengths of an optimal code limited to max_length bits.  Every level
// merges the sorted leaves with the pairs (packages) of the level below; the first 2n - 2
// items of the top level decide the lengths.  Since each package is two neighbours of the
// list below, the items chosen at one level are a prefix of that level's list, twice as
// long as the number of packages chosen above it.
std::vector<std::uint8_t> code_lengths(const std::vector<std::uint32_t>& freq, int max_length) {
    std::vector<std::uint8_t> lengths(freq.size(), 0);
    std::vector<int> leaves;
    for (int i = 0; i < static_cast<int>(freq.size()); ++i)
        if (freq[i] > 0) leaves.push_back(i);
    if (leaves.empty()) return lengths;
    if (leaves.size() == 1) {
        lengths[leaves[0]] = 1;
        return lengths;
    }
    std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) { return freq[a] < freq[b]; });

    struct Item {
        std::uint64_t weight;
        int leaf;  // symbol, or -1 for a package
    };
    std::vector<std::vector<Item>> levels(static_cast<std::size_t>(max_length));
    for (std::vector<Item>& list : levels)
        list.reserve(2 * leaves.size());
    for (int s : leaves)
        levels[0].push_back({freq[s], s});
    for (int level = 1; level < max_length; ++level) {
        const std::vector<Item>& below = levels[level - 1];
        std::vector<Item>& list = levels[level];
        std::size_t li = 0, pi = 0;
        const std::size_t packages = below.size() / 2;
        while (li < leaves.size() || pi < packages) {
            std::uint64_t package =
                pi < packages ? below[2 * pi].weight + below[2 * pi + 1].weight : 0;
            if (li < leaves.size() && (pi == packages || freq[leaves[li]] <= package)) {
                list.push_back({freq[leaves[li]], leaves[li]});
                ++li;
            } else {
                list.push_back({package, -1});
                ++pi;
            }
        }
    }
    std::size_t take = 2 * leaves.size() - 2;
    for (int level = max_length - 1; level >= 0; --level) {
        std::size_t packages = 0;
        const std::vector<Item>& list = levels[level];
        for (std::size_t i = 0; i < take && i < list.size(); ++i) {
            if (list[i].leaf >= 0) {
                ++lengths[list[i].leaf];
            } else {
                ++packages;
            }
        }
        take = 2 * packages;
    }
    return lengths;
}

std::vector<std::uint16_t> canonical_codes(const std::vector<std::uint8_t>& lengths) {
    unsigned count[kMaxCodeLength + 1] = {};
    for (std::uint8_t l : lengths)
        if (l > 0) ++count[l];
    unsigned next[kMaxCodeLength + 1] = {};
    unsigned code = 0;
    for (int l = 1; l <= kMaxCodeLength; ++l) {
        next[l] = code;
        code = (code + count[l]) << 1;
    }
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i] > 0) codes[i] = static_cast<std::uint16_t>(next[lengths[i]]++);
    return codes;
}

bool DecodeTable::build(const std::uint8_t* lengths, int count) {
    single_ = -1;
    std::fill(std::begin(fast_), std::end(fast_), Entry{});
    std::fill(std::begin(count_), std::end(count_), std::uint16_t{0});
    for (int i = 0; i < count; ++i) {
        if (lengths[i] > kMaxCodeLength) return false;
        if (lengths[i] > 0) ++count_[lengths[i]];
    }
    // Kraft: the codes must fit in the 2^16 patterns of 16 bits.
    std::uint32_t space = 0;
    for (int l = 1; l <= kMaxCodeLength; ++l)
        space += static_cast<std::uint32_t>(count_[l]) << (kMaxCodeLength - l);
    if (space > (1u << kMaxCodeLength)) return false;

    std::uint32_t code = 0;
    std::uint16_t offset = 0;
    for (int l = 1; l <= kMaxCodeLength; ++l) {
        first_[l] = code;
        offset_[l] = offset;
        offset = static_cast<std::uint16_t>(offset + count_[l]);
        code = (code + count_[l]) << 1;
    }
    sorted_.assign(offset, 0);
    std::uint16_t fill[kMaxCodeLength + 1];
    std::copy(std::begin(offset_), std::begin(offset_) + kMaxCodeLength + 1, fill);
    for (int i = 0; i < count; ++i)
        if (lengths[i] > 0) sorted_[fill[lengths[i]]++] = static_cast<std::uint16_t>(i);

    for (int l = 1; l <= static_cast<int>(kFastBits); ++l) {
        for (unsigned k = 0; k < count_[l]; ++k) {
            const unsigned c = first_[l] + k;
            const unsigned lo = c << (kFastBits - l);
            const unsigned hi = lo + (1u << (kFastBits - l));
            for (unsigned j = lo; j < hi; ++j)
                fast_[j] = Entry{sorted_[offset_[l] + k], static_cast<std::uint8_t>(l)};
        }
    }
    return true;
}

void DecodeTable::set_single(int symbol) {
    single_ = symbol;
}

int DecodeTable::decode(BitReader& in) const {
    if (single_ >= 0) return single_;
    const std::uint32_t bits = in.peek(kMaxCodeLength);
    const Entry& e = fast_[bits >> (kMaxCodeLength - kFastBits)];
    if (e.length > 0) {
        in.skip(e.length);
        return e.symbol;
    }
    for (int l = kFastBits + 1; l <= kMaxCodeLength; ++l) {
        const std::uint32_t code = bits >> (kMaxCodeLength - l);
        if (code >= first_[l] && code - first_[l] < count_[l]) {
            in.skip(static_cast<unsigned>(l));
            return sorted_[offset_[l] + (code - first_[l])];
        }
    }
    return -1;
}

}  // namespace lha
