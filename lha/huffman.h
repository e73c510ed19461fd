// The static Huffman codes of the -lh- methods: canonical codes given by their lengths
// (at most 16 bits; shorter codes first, and within one length in symbol order).
//
// code_lengths builds the lengths an encoder sends: optimal among codes of at most
// max_length bits (package-merge).  DecodeTable turns received lengths back into symbols.
#pragma once

#include <cstdint>
#include <vector>

#include "lha/bit_stream.h"

namespace lha {

constexpr int kMaxCodeLength = 16;

// Lengths for freq (0 for an unused symbol).  With a single used symbol it gets length 1;
// the block format sends that case in a form of its own.
std::vector<std::uint8_t> code_lengths(const std::vector<std::uint32_t>& freq, int max_length);

// The canonical code of each symbol (its low bits, as many as its length).
std::vector<std::uint16_t> canonical_codes(const std::vector<std::uint8_t>& lengths);

class DecodeTable {
  public:
    // False when the lengths describe no prefix code (more codes than the bits allow, or a
    // length over 16).  A code that leaves some bit patterns unused is accepted: those
    // patterns decode as invalid.
    bool build(const std::uint8_t* lengths, int count);
    // Every code is this symbol, taking no bits.
    void set_single(int symbol);
    // The next symbol, or -1 for a bit pattern that is no code.
    int decode(BitReader& in) const;

  private:
    static constexpr unsigned kFastBits = 10;
    struct Entry {
        std::uint16_t symbol = 0;
        std::uint8_t length = 0;  // 0: not decided by the first kFastBits bits
    };
    int single_ = -1;
    Entry fast_[1u << kFastBits];
    // For codes longer than kFastBits: canonical decoding by length.
    std::uint32_t first_[kMaxCodeLength + 2] = {};  // first code of each length
    std::uint16_t count_[kMaxCodeLength + 2] = {};
    std::uint16_t offset_[kMaxCodeLength + 2] = {};  // index into sorted_
    std::vector<std::uint16_t> sorted_;              // symbols ordered by length, then value
};

}  // namespace lha
