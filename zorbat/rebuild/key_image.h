// A key file read whole into memory, for the maintenance jobs: the check walks its chain
// and scans its blocks, and the reorganisation takes the live chain from it.  Blocks are
// the whole 36-byte ones; of a part block at the end (an append cut short) only whether
// anything was written into it is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/key_file.h"

namespace zorbat {

class KeyImage {
  public:
    KeyImage() = default;
    ~KeyImage();
    KeyImage(const KeyImage&) = delete;
    KeyImage& operator=(const KeyImage&) = delete;

    // Opens the key file for reading: 0, or -1.
    int open(const std::string& path);
    std::int64_t file_length() const { return length_; }
    // Reads every whole block and closes the file: 0, or -1 when a read fails.
    int read();

    // Whole blocks in the file, the header included.
    std::uint32_t blocks() const { return blocks_; }
    zor::HeaderBlock header() const;
    // Block n, 1 <= n <= blocks().
    zor::KeyBlock block(std::uint32_t n) const;
    bool all_zero(std::uint32_t n) const;
    // The file ends in a part block that holds anything but zero bytes.
    bool tail_written() const { return tail_written_; }

  private:
    const char* at(std::uint32_t n) const;

    int handle_ = -1;
    std::int64_t length_ = 0;
    std::uint32_t blocks_ = 0;
    std::vector<char> bytes_;
    bool tail_written_ = false;
};

// The live chain from first_block along next_block, as far as it can be trusted: every link
// names a block of the file (2 up to the last) that carries its own number, holds a key and
// has not been met before.  The walk stops at the first link that breaks this.  A header
// that names the block after the last with no free block (a first store cut short after
// its header) is an empty chain, as the engine reads it.
struct LiveChain {
    std::vector<std::uint32_t> blocks;  // in chain order
    std::uint32_t broken_at = 0;        // the link that broke it; 0 when the chain is whole
    const char* reason = nullptr;       // what was wrong there (a text of messages.h)
};
LiveChain read_live_chain(const KeyImage& image);

// The plain 24 bytes of a block's key.
void plain_key(const zor::KeyBlock& block, char* key);

}  // namespace zorbat
