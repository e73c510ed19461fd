// The Shift-JIS byte test shared by the whole system: a lead byte lies in 81h-9Fh or
// E0h-EFh; a lead byte followed by 40h-FCh other than 7Fh is one double-byte character.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::sjis {

constexpr bool is_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
}

constexpr bool is_trail_byte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// True when the bytes at index i of text form a double-byte character.
constexpr bool is_double_byte_at(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && is_lead_byte(static_cast<unsigned char>(text[i])) &&
           is_trail_byte(static_cast<unsigned char>(text[i + 1]));
}

// The length of text cut to at most limit bytes without leaving the first half of a
// double-byte character at the end.
constexpr std::size_t cut_length(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();  // no character can cross the limit
    std::size_t i = 0;
    while (i < text.size() && i < limit) {
        std::size_t step = is_double_byte_at(text, i) ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

}  // namespace platform::sjis
