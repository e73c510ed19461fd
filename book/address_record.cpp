#include "book/address_record.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zor::address_record {

namespace {

// A word of eight bytes read from memory, its first byte the lowest.
std::uint64_t le64(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
    return word;
}

// The length of a field without the blanks that pad it, eight bytes at a time: the bytes
// of a word XOR eight blanks are zero where the blanks are, and the highest byte that is
// not tells the last character.
std::size_t unpadded_length(const char* text, std::size_t n) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020u;
    static_assert(kFill == 0x20);
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text + n - 8, sizeof word);
        word = le64(word) ^ kBlanks;
        if (word != 0)
            return n - 8 + static_cast<std::size_t>((63 - __builtin_clzll(word)) / 8) + 1;
        n -= 8;
    }
    while (n > 0 && text[n - 1] == kFill)
        --n;
    return n;
}

}  // namespace

Entry decode(const char* record) {
    Entry entry;
    for (int f = 0; f < kTextFieldCount; ++f) {
        const char* text = record + kTextFields[f].offset;
        entry.text[f] = std::string_view(
            text, unpadded_length(text, static_cast<std::size_t>(kTextFields[f].width)));
    }
    entry.mark = record[kClassificationMark.offset];
    entry.group = record[kGroupCode.offset];
    return entry;
}

void encode(const Entry& entry, char* record) {
    std::memset(record, kFill, kLength);
    for (int f = 0; f < kTextFieldCount; ++f) {
        const std::size_t n =
            std::min(entry.text[f].size(), static_cast<std::size_t>(kTextFields[f].width));
        if (n > 0) std::memcpy(record + kTextFields[f].offset, entry.text[f].data(), n);
    }
    record[kClassificationMark.offset] = entry.mark;
    record[kGroupCode.offset] = entry.group;
}

}  // namespace zor::address_record
