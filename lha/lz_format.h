// The constants of the -lh4- to -lh7- block format, shared by encoder and decoder.
//
// A code of the literal/length alphabet is a byte (0-255) or a match length
// (256 + length - kMinMatch); a match is followed by its position class p and, for p > 1,
// p - 1 extra bits: the distance back is ((1 << (p - 1)) | extra) + 1, or p + 1 for p < 2.
// The lengths of the literal/length code are sent through a small code of their own
// (kTreeSymbols symbols), whose symbols 0-2 stand for runs of zero lengths.
#pragma once

namespace lha {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kCodeSymbols = 256 + kMaxMatch - kMinMatch + 1;  // 510
constexpr int kCodeCountBits = 9;                              // width of that symbol count
constexpr int kTreeSymbols = 19;                               // lengths 1-16, runs of zeros
constexpr int kTreeCountBits = 5;
constexpr int kTreeSpecialIndex = 3;  // after the third tree length: 2 bits of zero count
constexpr int kMaxPositionSymbols = 17;
constexpr unsigned kBlockCountBits = 16;

}  // namespace lha
