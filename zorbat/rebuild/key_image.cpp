#include "zorbat/rebuild/key_image.h"

#include <algorithm>
#include <cstring>

#include "db/scramble.h"
#include "platform/os/file_system.h"
#include "zorbat/base/messages.h"

namespace zorbat {

using zor::key_block_size;

namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 20;
// A key file up to this size is held whole (about 1.8 million entries, more than any book).
constexpr std::uint64_t kWholeBytes = std::uint64_t{64} << 20;
// A larger one is read through a window of this many blocks: the scan goes through it in
// order, and a walk along the chain reads little more than the blocks it visits.
constexpr std::uint32_t kWindowBlocks = 1820;

}  // namespace

KeyImage::~KeyImage() {
    if (handle_ >= 0) platform::file_system().close(handle_);
}

int KeyImage::open(const std::string& path) {
    platform::FileSystem& fs = platform::file_system();
    handle_ = fs.open(path, platform::OpenMode::read);
    if (handle_ < 0) return -1;
    length_ = fs.length(handle_);
    if (length_ < 0) length_ = 0;
    return 0;
}

int KeyImage::read() {
    platform::FileSystem& fs = platform::file_system();
    std::uint64_t whole = static_cast<std::uint64_t>(length_) / key_block_size;
    if (whole > 0xFFFFFFFFu) whole = 0xFFFFFFFFu;  // beyond what a block number reaches
    std::uint64_t size = whole * key_block_size;
    whole_ = size <= kWholeBytes;
    if (whole_) {
        bytes_.assign(static_cast<std::size_t>(size), 0);
        for (std::uint64_t offset = 0; offset < size;) {
            std::size_t piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, size - offset));
            std::int64_t n = fs.read_at(handle_, offset, bytes_.data() + offset, piece);
            if (n <= 0) return -1;
            offset += static_cast<std::uint64_t>(n);
        }
    }
    // What an append cut short left after the last whole block.
    std::uint64_t rest = static_cast<std::uint64_t>(length_) - size;
    char tail[key_block_size] = {};
    std::int64_t n =
        rest == 0 ? 0 : fs.read_at(handle_, size, tail, static_cast<std::size_t>(rest));
    if (n < 0) return -1;
    blocks_ = static_cast<std::uint32_t>(whole);
    tail_written_ = std::any_of(tail, tail + n, [](char c) { return c != 0; });
    if (whole_) {
        fs.close(handle_);
        handle_ = -1;
    } else if (blocks_ > 0) {
        at(1);
        if (read_failed_) return -1;
    }
    return 0;
}

const char* KeyImage::at(std::uint32_t n) const {
    if (whole_) return bytes_.data() + static_cast<std::size_t>(n - 1) * key_block_size;
    if (window_first_ == 0 || n < window_first_ || n >= window_first_ + window_count_) {
        window_first_ = n;
        window_count_ = std::min(kWindowBlocks, blocks_ - n + 1);
        const std::size_t size = static_cast<std::size_t>(window_count_) * key_block_size;
        bytes_.assign(size, 0);
        const std::int64_t got = platform::file_system().read_at(
            handle_, std::uint64_t{n - 1} * key_block_size, bytes_.data(), size);
        if (got != static_cast<std::int64_t>(size)) read_failed_ = true;
    }
    return bytes_.data() + static_cast<std::size_t>(n - window_first_) * key_block_size;
}

zor::HeaderBlock KeyImage::header() const {
    return blocks_ > 0 ? zor::key_file::decode_header(at(1)) : zor::HeaderBlock{};
}

zor::KeyBlock KeyImage::block(std::uint32_t n) const {
    return zor::key_file::decode_key_block(at(n));
}

bool KeyImage::all_zero(std::uint32_t n) const {
    const char* b = at(n);
    for (int i = 0; i < key_block_size; ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}

LiveChain read_live_chain(const KeyImage& image) {
    LiveChain chain;
    const zor::HeaderBlock header = image.header();
    // A first store into an empty list writes its header first: cut short there, the
    // header names the block after the last, which the engine reads as an empty list.
    if (header.first_block == image.blocks() + 1 && header.free_head == 0 &&
        header.free_tail == 0) {
        return chain;
    }
    std::vector<bool> seen(static_cast<std::size_t>(image.blocks()) + 1, false);
    for (std::uint32_t link = header.first_block; link != 0;) {
        const char* reason = nullptr;
        zor::KeyBlock block;
        if (link < 2 || link > image.blocks()) {
            reason = kDamageOutside;
        } else if (seen[link]) {
            reason = kDamageLoop;
        } else {
            block = image.block(link);
            if (block.self_block != link) {
                reason = kDamageOwnNumber;
            } else if (zor::key_file::is_freed(block)) {
                reason = kDamageFreedOnChain;
            }
        }
        if (reason != nullptr) {
            chain.broken_at = link;
            chain.reason = reason;
            return chain;
        }
        seen[link] = true;
        chain.blocks.push_back(link);
        link = block.next_block;
    }
    return chain;
}

void plain_key(const zor::KeyBlock& block, char* key) {
    std::memcpy(key, block.key, zor::key_length);
    zor::scramble(key, zor::key_length);
}

}  // namespace zorbat
