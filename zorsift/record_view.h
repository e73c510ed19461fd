// The records of a chunk of input as the sort sees them, without copying them into place:
// fixed records side by side in the bytes read, or text lines, each standing for its padded
// record (its characters, blanks up to r - 2, CR LF).  Both give the key's first eight
// bytes as a number (prefix), compare the rest of two keys (tail), and write a record's r
// bytes out (emit); the sort and the merge are written once for either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zorsift/key_compare.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

// A text line in a chunk: its offset in the chunk's bytes and its length, in one number.
inline constexpr int kLineOffsetBits = 48;
inline std::uint64_t line_ref(std::uint64_t offset, int length) {
    return offset | static_cast<std::uint64_t>(length) << kLineOffsetBits;
}
inline std::uint64_t line_offset(std::uint64_t ref) {
    return ref & ((std::uint64_t{1} << kLineOffsetBits) - 1);
}
inline int line_length(std::uint64_t ref) {
    return static_cast<int>(ref >> kLineOffsetBits);
}

// Each view names a record by a number of its own (where): fixed records by their byte
// offset, lines by their line_ref, so that comparing and writing a record needs no table.
// Fixed records are found from their number (numbered); lines come with their entries,
// made as the lines were found.
struct FixedRecords {
    static constexpr bool numbered = true;
    const unsigned char* bytes;
    std::size_t record_length;

    std::uint64_t locate(std::uint32_t i) const { return i * record_length; }
    std::uint64_t prefix(std::uint64_t where, const KeyRule& key) const {
        return key_prefix(bytes + where, key);
    }
    int tail(std::uint64_t a, std::uint64_t b, const KeyRule& key) const {
        return compare_key_tail(bytes + a, bytes + b, key, 8);
    }
    void emit(std::uint64_t where, unsigned char* out) const {
        std::memcpy(out, bytes + where, record_length);
    }
    void prefetch(std::uint64_t where) const {
        __builtin_prefetch(bytes + where);
        __builtin_prefetch(bytes + where + record_length - 1);
    }
};

namespace detail {

// Eight bytes of the padded record of a line from position pos, in memory order; bytes past
// the record count as zero.
inline std::uint64_t padded_word(const unsigned char* line, int length, int r, int pos) {
    if (pos + 8 <= length) return load_word(line + pos);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) {
        int p = pos + i;
        b[i] = p < length   ? line[p]
               : p < r - 2  ? static_cast<unsigned char>(' ')
               : p == r - 2 ? static_cast<unsigned char>(0x0D)
               : p == r - 1 ? static_cast<unsigned char>(0x0A)
                            : static_cast<unsigned char>(0);
    }
    return load_word(b);
}

// Keeps the first n (1-8) bytes of a word loaded in memory order.
inline std::uint64_t first_bytes(std::uint64_t w, int n) {
    return n >= 8 ? w : w & ((std::uint64_t{1} << (8 * n)) - 1);
}

}  // namespace detail

struct PaddedLines {
    static constexpr bool numbered = false;
    const unsigned char* text;
    int record_length;

    std::uint64_t prefix(std::uint64_t ref, const KeyRule& key) const {
        int n = key.length < 8 ? key.length : 8;
        std::uint64_t w =
            detail::first_bytes(detail::padded_word(text + line_offset(ref), line_length(ref),
                                                    record_length, key.start),
                                n);
        if (!key.exact) w = detail::fold_word(w);
        return detail::big_endian(w);
    }
    int tail(std::uint64_t x, std::uint64_t y, const KeyRule& key) const {
        const unsigned char* p = text + line_offset(x);
        const unsigned char* q = text + line_offset(y);
        int lp = line_length(x), lq = line_length(y);
        for (int from = 8; from < key.length; from += 8) {
            int n = key.length - from < 8 ? key.length - from : 8;
            int pos = key.start + from;
            std::uint64_t u =
                detail::first_bytes(detail::padded_word(p, lp, record_length, pos), n);
            std::uint64_t v =
                detail::first_bytes(detail::padded_word(q, lq, record_length, pos), n);
            if (u == v) continue;
            if (!key.exact) {
                u = detail::fold_word(u);
                v = detail::fold_word(v);
                if (u == v) continue;
            }
            return detail::big_endian(u) < detail::big_endian(v) ? -1 : 1;
        }
        return 0;
    }
    void emit(std::uint64_t ref, unsigned char* out) const {
        int length = line_length(ref);
        std::memcpy(out, text + line_offset(ref), static_cast<std::size_t>(length));
        std::memset(out + length, ' ', static_cast<std::size_t>(record_length - 2 - length));
        out[record_length - 2] = 0x0D;
        out[record_length - 1] = 0x0A;
    }
    void prefetch(std::uint64_t ref) const { __builtin_prefetch(text + line_offset(ref)); }
};

// A record of a chunk with its key prefix taken ahead, as the block sort orders them and
// the merge takes them.
struct SortEntry {
    std::uint64_t prefix;
    std::uint64_t where;  // the record, as its view names it
};

// <0, 0, >0: the order of two entries' keys, ascending.
template <class View>
inline int compare_entries(const View& view, const SortEntry& a, const SortEntry& b,
                           const KeyRule& key) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return view.tail(a.where, b.where, key);
}

// Whether a's key goes out strictly before b's: smaller, or with /R greater.
template <class View>
inline bool goes_before(const View& view, const SortEntry& a, const SortEntry& b,
                        const KeyRule& key) {
    int c = compare_entries(view, a, b, key);
    return key.descending ? c > 0 : c < 0;
}

}  // namespace zorsift
