// The table directory of a font file (TrueType or OpenType, a face of a collection or
// the file's only one) written anew without one of its tables, for a view of the file
// that puts it at the start in place of the headers there: the tables stay where they
// are, at their offsets from the file's start, and the one left out is no longer seen.
// font_twins.h reads fonts so without their character maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zor::postcards {

constexpr std::uint32_t sfnt_tag(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

// The directory of face index of the file's bytes without the table tagged left_out;
// false when the bytes hold no such face, the face has no such table, or the new
// directory would cover a table it keeps.
bool directory_without(const unsigned char* data, std::size_t size, int index,
                       std::uint32_t left_out, std::vector<unsigned char>& directory);

}  // namespace zor::postcards
