#include "zorsift/comb_sort.h"

#include <cstring>
#include <new>

namespace zorsift {

bool BlockSorter::allocate(int records_per_block, int record_length) {
    std::size_t count = static_cast<std::size_t>(records_per_block);
    entries_.reset(new (std::nothrow) Entry[count]);
    sorted_.reset(
        new (std::nothrow) unsigned char[count * static_cast<std::size_t>(record_length)]);
    record_length_ = record_length;
    return entries_ != nullptr && sorted_ != nullptr;
}

const unsigned char* BlockSorter::sort(const unsigned char* area, int count, const KeyRule& key) {
    const std::size_t r = static_cast<std::size_t>(record_length_);
    Entry* entries = entries_.get();
    for (int i = 0; i < count; ++i) {
        entries[i] = Entry{key_prefix(area + static_cast<std::size_t>(i) * r, key),
                           static_cast<std::uint32_t>(i)};
    }
    auto key_order = [&](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        return compare_key_tail(area + a.index * r, area + b.index * r, key, 8);
    };
    if (key.descending) {
        comb_sort(entries, count,
                  [&](const Entry& a, const Entry& b) { return key_order(a, b) < 0; });
    } else {
        comb_sort(entries, count,
                  [&](const Entry& a, const Entry& b) { return key_order(a, b) > 0; });
    }
    unsigned char* out = sorted_.get();
    for (int i = 0; i < count; ++i) {
        std::memcpy(out + static_cast<std::size_t>(i) * r, area + entries[i].index * r, r);
    }
    return out;
}

}  // namespace zorsift
