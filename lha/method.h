// The compression methods an LZH header names ("-lh5-" and so on) and what this archiver
// does with each: -lh0- is stored, -lh4- to -lh7- are the static-Huffman LZ77 methods with
// 4 KB to 64 KB windows, -lhd- is a directory entry.  Every other method is refused.
#pragma once

#include <string_view>

namespace lha {

enum class Method { lh0, lh4, lh5, lh6, lh7, lhd, unknown };

Method method_of(std::string_view id);  // the five bytes of the header

// What an LZ77 method's bit stream is made of.
struct LzParams {
    int dict_bits;  // window of 2^dict_bits bytes
    int np;         // number of position codes: distance classes 0 .. np - 1
    int pbit;       // width of the position code count in the block header
};

bool is_lz(Method m);
LzParams lz_params(Method m);  // for an LZ method

}  // namespace lha
