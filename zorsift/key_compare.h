// How two records compare on their key.  Without /M the letters A-Z (41h-5Ah) count as
// a-z (61h-7Ah) and every other byte, Shift-JIS ones included, by its value; with /M the
// bytes count as they are.  The comparison works on the whole record pointers; the key's
// first eight bytes can be taken ahead as one number (key_prefix), so that most comparisons
// of a sort or merge are one integer comparison.
#pragma once

#include <cstdint>
#include <cstring>

#include "zorsift/sort_plan.h"

namespace zorsift {

inline constexpr unsigned char fold_byte(unsigned char c) {
    return c >= 0x41 && c <= 0x5A ? static_cast<unsigned char>(c + 0x20) : c;
}

namespace detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// fold_byte applied to each of the eight bytes of a word at once.
inline std::uint64_t fold_word(std::uint64_t x) {
    std::uint64_t low7 = x & ~kHighBits;
    std::uint64_t at_least_a = low7 + (0x80 - 0x41) * kOnes;  // bit 7 set: byte >= 41h
    std::uint64_t above_z = low7 + (0x80 - 0x5B) * kOnes;     // bit 7 set: byte > 5Ah
    std::uint64_t upper = at_least_a & ~above_z & ~x & kHighBits;
    return x | (upper >> 2);  // 80h >> 2 is the 20h that makes a capital small
}

inline std::uint64_t load_word(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Bytes in memory order as a number: the first byte weighs most.
inline std::uint64_t big_endian(std::uint64_t w) {
    return __builtin_bswap64(w);
}

}  // namespace detail

// The first min(8, k) key bytes, folded unless exact, as a number whose order is the
// order of those bytes; missing bytes count as zero on both sides.
inline std::uint64_t key_prefix(const unsigned char* record, const KeyRule& key) {
    const unsigned char* p = record + key.start;
    std::uint64_t w = 0;
    if (key.length >= 8) {
        w = detail::load_word(p);
    } else {
        std::memcpy(&w, p, static_cast<std::size_t>(key.length));
    }
    if (!key.exact) w = detail::fold_word(w);
    return detail::big_endian(w);
}

// Compares key bytes [from, key.length) of two records: <0, 0, >0 in ascending order.
inline int compare_key_tail(const unsigned char* a, const unsigned char* b, const KeyRule& key,
                            int from) {
    const unsigned char* p = a + key.start + from;
    const unsigned char* q = b + key.start + from;
    int n = key.length - from;
    if (n <= 0) return 0;
    if (key.exact) return std::memcmp(p, q, static_cast<std::size_t>(n));
    while (n >= 8) {
        std::uint64_t x = detail::load_word(p), y = detail::load_word(q);
        if (x != y) {
            x = detail::big_endian(detail::fold_word(x));
            y = detail::big_endian(detail::fold_word(y));
            if (x != y) return x < y ? -1 : 1;
        }
        p += 8;
        q += 8;
        n -= 8;
    }
    for (int i = 0; i < n; ++i) {
        unsigned char x = fold_byte(p[i]), y = fold_byte(q[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// The whole key: <0 when a's key is smaller, 0 when equal, >0 when greater.
inline int compare_keys(const unsigned char* a, const unsigned char* b, const KeyRule& key) {
    std::uint64_t x = key_prefix(a, key), y = key_prefix(b, key);
    if (x != y) return x < y ? -1 : 1;
    return compare_key_tail(a, b, key, 8);
}

// A record with its key prefix taken ahead.
struct KeyedRecord {
    std::uint64_t prefix;
    const unsigned char* record;
};

inline int compare_keyed(const KeyedRecord& a, const KeyedRecord& b, const KeyRule& key) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return compare_key_tail(a.record, b.record, key, 8);
}

}  // namespace zorsift
