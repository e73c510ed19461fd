#include "db/key_index.h"

#include <cstring>

#include "db/engine.h"
#include "db/walk.h"

namespace zor {

namespace {

// The key file is read in pieces of this many blocks (about a megabyte).
constexpr std::uint32_t kReadBlocks = 29127;

}  // namespace

std::int16_t KeyIndex::build(platform::FileSystem& fs, int key_handle) {
    forget();
    platform::FileVersion version;
    if (fs.version(key_handle, version) != 0) return db_key_read_failed;
    std::uint64_t whole = static_cast<std::uint64_t>(version.length) / key_block_size;
    if (whole > 0xFFFFFFFFu) {
        state_ = State::damaged;  // beyond the reach of 32-bit block numbers
        version_ = version;
        return db_done;
    }
    std::uint32_t blocks = static_cast<std::uint32_t>(whole);
    image_.assign(static_cast<std::size_t>(blocks) + 1, KeyBlock{});
    // No larger than the file: a buffer of the whole read size, cleared and given back at
    // every open, costs a small book more than reading it.
    std::vector<char> bytes(static_cast<std::size_t>(std::min(kReadBlocks, blocks)) *
                            key_block_size);
    char header_bytes[key_block_size] = {};
    for (std::uint32_t first = 1; first <= blocks; first += kReadBlocks) {
        std::uint32_t count = std::min(kReadBlocks, blocks - first + 1);
        std::size_t size = static_cast<std::size_t>(count) * key_block_size;
        std::int64_t n =
            fs.read_at(key_handle, std::uint64_t{first - 1} * key_block_size, bytes.data(), size);
        if (n != static_cast<std::int64_t>(size)) {
            forget();
            return db_key_read_failed;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const char* b = bytes.data() + static_cast<std::size_t>(i) * key_block_size;
            if (first + i == 1) {
                std::memcpy(header_bytes, b, key_block_size);
            } else {
                image_[first + i] = key_file::decode_key_block(b);
            }
        }
    }
    blocks_ = blocks;
    version_ = version;
    header_ = blocks > 0 ? key_file::decode_header(header_bytes) : HeaderBlock{};
    if (blocks > 0 && header_.first_block == blocks + 1 && header_.free_head == 0 &&
        header_.free_tail == 0) {
        header_.first_block = 0;
    }
    state_ = check_lists() ? State::sound : State::damaged;
    if (state_ == State::damaged) order_.clear();
    return db_done;
}

bool KeyIndex::check_lists() {
    for (std::uint32_t n = 2; n <= blocks_; ++n) {
        if (image_[n].self_block != n) return false;
    }
    std::vector<bool> seen(static_cast<std::size_t>(blocks_) + 1, false);
    auto usable = [&](std::uint32_t link) { return link >= 2 && link <= blocks_ && !seen[link]; };

    std::uint32_t previous = 0;
    unsigned char last_key[key_length] = {};
    for (std::uint32_t link = header_.first_block; link != 0;) {
        if (!usable(link)) return false;
        const KeyBlock& b = image_[link];
        if (key_file::is_freed(b) || b.prev_block != previous) return false;
        SortedEntry entry;
        plain_key(b, entry.key);
        if (previous != 0 && compare_keys(last_key, entry.key, key_length) >= 0) return false;
        entry.block = link;
        order_.append(entry);
        highest_entry_ = std::max(highest_entry_, link);
        std::memcpy(last_key, entry.key, key_length);
        seen[link] = true;
        previous = link;
        link = b.next_block;
    }

    if ((header_.free_head == 0) != (header_.free_tail == 0)) return false;
    std::uint32_t last = 0;
    for (std::uint32_t link = header_.free_head; link != 0;) {
        if (!usable(link) || !key_file::is_freed(image_[link])) return false;
        seen[link] = true;
        last = link;
        link = image_[link].next_block;
    }
    return last == header_.free_tail;
}

std::int16_t KeyIndex::check_changed(platform::FileSystem& fs, int key_handle,
                                     bool& changed) const {
    platform::FileVersion version;
    if (fs.version(key_handle, version) != 0) return db_key_read_failed;
    changed = !(version == version_);
    return db_done;
}

std::int16_t KeyIndex::note_version(platform::FileSystem& fs, int key_handle) {
    if (fs.version(key_handle, version_) != 0) {
        forget();
        return db_key_read_failed;
    }
    return db_done;
}

void KeyIndex::forget() {
    state_ = State::unread;
    blocks_ = 0;
    highest_entry_ = 0;
    header_ = HeaderBlock{};
    image_.clear();
    order_.clear();
    checked_only_entry = 0;
}

bool KeyIndex::on_list(std::uint32_t n) const {
    if (state_ != State::sound || n < 2 || n > blocks_) return false;
    SortedEntry entry;
    plain_key(image_[n], entry.key);
    SortedKeys::Place place = order_.lower(entry.key, key_length);
    return !(place == order_.end()) && order_.at(place).block == n;
}

void KeyIndex::put(const HeaderBlock& header) {
    header_ = header;
    if (blocks_ == 0) {
        blocks_ = 1;
        image_.resize(2);
    }
}

void KeyIndex::put(const KeyBlock& block) {
    if (block.self_block > blocks_) {
        blocks_ = block.self_block;
        image_.resize(static_cast<std::size_t>(blocks_) + 1);
    }
    image_[block.self_block] = block;
}

void KeyIndex::drop_only_entry() {
    header_.first_block = 0;
    highest_entry_ = 0;
    order_.clear();
}

}  // namespace zor
