// Packing with the -lh5- method (and, for tests, its relatives -lh4-, -lh6-, -lh7-).
//
// The input is cut into segments of at most 65535 bytes, one block each.  Every position
// gets its candidate matches from hash chains over the window; an optimal parse (shortest
// path over bit costs) chooses literals and matches, its code lengths give the costs for
// the next parse, and the cheapest of a few rounds is sent.  Code lengths are optimal
// length-limited Huffman codes, and the block header takes the length limits that make
// header plus data smallest.
#pragma once

#include <string>
#include <string_view>

#include "lha/method.h"

namespace lha {

// The packed bit stream of data.  An empty input packs to nothing.
std::string encode_lz(std::string_view data, const LzParams& params = lz_params(Method::lh5));

}  // namespace lha
