// The layout of a key file: 36-byte blocks, block 1 the header, blocks 2 and up one key
// block per entry (live ones on a sorted doubly linked list, freed ones on a first-in,
// first-out free list).  Every number is an unsigned 32-bit little-endian block number;
// 0 means no block.  Keys are stored scrambled; a freed block holds 24 zero bytes.
#pragma once

#include <cstdint>

namespace zor {

inline constexpr int key_block_size = 36;
inline constexpr int key_length = 24;

struct HeaderBlock {
    std::uint32_t first_block = 0;    // live entry with the lowest key
    std::uint32_t last_appended = 0;  // kept up to date, read by nothing
    std::uint32_t free_head = 0;      // oldest freed block, next to be reused
    std::uint32_t free_tail = 0;      // most recently freed block
    // Bytes 16-35 are reserved and written as zero.
};

struct KeyBlock {
    std::uint32_t prev_block = 0;
    std::uint32_t next_block = 0;
    std::uint32_t self_block = 0;  // the block's own number, also the entry's record slot
    char key[key_length] = {};     // scrambled; 24 zero bytes in a freed block
};

namespace key_file {

inline constexpr int first_block_offset = 0;
inline constexpr int last_appended_offset = 4;
inline constexpr int free_head_offset = 8;
inline constexpr int free_tail_offset = 12;

inline constexpr int prev_block_offset = 0;
inline constexpr int next_block_offset = 4;
inline constexpr int self_block_offset = 8;
inline constexpr int key_offset = 12;

void encode(const HeaderBlock& header, char* bytes);  // 36 bytes
HeaderBlock decode_header(const char* bytes);
void encode(const KeyBlock& block, char* bytes);  // 36 bytes
KeyBlock decode_key_block(const char* bytes);

// A freed block is told by its 24 zero key bytes.
bool is_freed(const KeyBlock& block);

}  // namespace key_file

}  // namespace zor
