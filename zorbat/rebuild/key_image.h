// A key file open for the maintenance jobs: the check walks its chain and scans its blocks,
// and the reorganisation takes the live chain from it.  A key file of a book's size is read
// whole into memory; a larger one (a sparse file of gigabytes, say) is read block by block
// through a window of bounded size, so that the memory taken never grows with the file.
// Blocks are the whole 36-byte ones; of a part block at the end (an append cut short) only
// whether anything was written into it is kept.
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
    // Reads the file, or its header and its end where it is too large to hold: 0, or -1
    // when a read fails.
    int read();

    // Whole blocks in the file, the header included.
    std::uint32_t blocks() const { return blocks_; }
    zor::HeaderBlock header() const;
    // Block n, 1 <= n <= blocks().  A block of a large file that cannot be read reads as
    // zero bytes, and read_failed says so from then on.
    zor::KeyBlock block(std::uint32_t n) const;
    bool all_zero(std::uint32_t n) const;
    bool read_failed() const { return read_failed_; }
    // The file ends in a part block that holds anything but zero bytes.
    bool tail_written() const { return tail_written_; }

  private:
    const char* at(std::uint32_t n) const;

    int handle_ = -1;
    std::int64_t length_ = 0;
    std::uint32_t blocks_ = 0;
    bool whole_ = false;  // bytes_ holds the file; otherwise a window of it
    mutable std::vector<char> bytes_;
    mutable std::uint32_t window_first_ = 0;  // the first block the window holds (0: none)
    mutable std::uint32_t window_count_ = 0;
    mutable bool read_failed_ = false;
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
