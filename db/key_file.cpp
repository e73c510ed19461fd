#include "db/key_file.h"

#include <cstring>

namespace zor::key_file {

namespace {

void put32(char* bytes, int offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

std::uint32_t get32(const char* bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

}  // namespace

void encode(const HeaderBlock& header, char* bytes) {
    std::memset(bytes, 0, key_block_size);
    put32(bytes, first_block_offset, header.first_block);
    put32(bytes, last_appended_offset, header.last_appended);
    put32(bytes, free_head_offset, header.free_head);
    put32(bytes, free_tail_offset, header.free_tail);
}

HeaderBlock decode_header(const char* bytes) {
    HeaderBlock header;
    header.first_block = get32(bytes, first_block_offset);
    header.last_appended = get32(bytes, last_appended_offset);
    header.free_head = get32(bytes, free_head_offset);
    header.free_tail = get32(bytes, free_tail_offset);
    return header;
}

void encode(const KeyBlock& block, char* bytes) {
    put32(bytes, prev_block_offset, block.prev_block);
    put32(bytes, next_block_offset, block.next_block);
    put32(bytes, self_block_offset, block.self_block);
    std::memcpy(bytes + key_offset, block.key, key_length);
}

KeyBlock decode_key_block(const char* bytes) {
    KeyBlock block;
    block.prev_block = get32(bytes, prev_block_offset);
    block.next_block = get32(bytes, next_block_offset);
    block.self_block = get32(bytes, self_block_offset);
    std::memcpy(block.key, bytes + key_offset, key_length);
    return block;
}

bool is_freed(const KeyBlock& block) {
    for (char c : block.key) {
        if (c != 0) return false;
    }
    return true;
}

}  // namespace zor::key_file
