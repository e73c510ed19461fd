#include "zorbat/rebuild/book_builder.h"

#include <algorithm>
#include <cstring>

#include "book/address_record.h"
#include "db/key_file.h"
#include "db/scramble.h"
#include "platform/os/file_system.h"
#include "zorbat/rebuild/progress.h"
#include "zorbat/rebuild/record_source.h"

namespace zorbat {

using zor::key_block_size;
using zor::key_length;

namespace {

constexpr int kSlot = zor::address_record::kLength;
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// Slots read in one piece.
constexpr std::uint32_t kPieceSlots = kPieceBytes / kSlot;

struct Item {
    char key[key_length];  // plain
    std::uint32_t order;   // place in the order of storing
    std::uint32_t slot;
};

bool before(const Item& a, const Item& b) {
    int c = std::memcmp(a.key, b.key, key_length);
    return c != 0 ? c < 0 : a.order < b.order;
}

// An entry of the new book, in block order: the slot its record comes from, how many
// records were stored under its key (the others were replaced by it), and its neighbours
// on the list.
struct Entry {
    std::uint32_t slot;
    std::uint32_t stores;
    std::uint32_t prev_block = 0;
    std::uint32_t next_block = 0;
};

struct Layout {
    std::vector<Entry> entries;  // entries[j] is block j + 2
    std::uint32_t first_block = 0;
    std::uint32_t last_appended = 0;
};

// A new file written front to back through a buffer.
class Output {
  public:
    explicit Output(int handle) : handle_(handle) { buffer_.reserve(kPieceBytes); }

    bool put(const char* bytes, std::size_t size) {
        if (buffer_.size() + size > kPieceBytes && !flush()) return false;
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        return true;
    }
    bool flush() {
        if (buffer_.empty()) return true;
        std::int64_t n =
            platform::file_system().write_at(handle_, offset_, buffer_.data(), buffer_.size());
        if (n != static_cast<std::int64_t>(buffer_.size())) return false;
        offset_ += buffer_.size();
        buffer_.clear();
        return true;
    }

  private:
    int handle_;
    std::uint64_t offset_ = 0;
    std::vector<char> buffer_;
};

// The plain key of every entry slot, slot 2 first, and which slots hold no record.
bool read_keys(RecordSource& source, std::vector<char>& keys, std::vector<bool>& unwritten) {
    const std::uint32_t slots = source.entry_slots();
    keys.resize(static_cast<std::size_t>(slots) * key_length);
    unwritten.assign(slots, false);
    std::vector<char> piece(static_cast<std::size_t>(kPieceSlots) * kSlot);
    for (std::uint32_t done = 0; done < slots;) {
        std::uint32_t count = std::min(kPieceSlots, slots - done);
        if (source.read(done + 2, count, piece.data()) != 0) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const char* slot = piece.data() + static_cast<std::size_t>(i) * kSlot;
            char* key = keys.data() + static_cast<std::size_t>(done + i) * key_length;
            std::memcpy(key, slot, key_length);
            zor::scramble(key, key_length);
            unwritten[done + i] = RecordSource::is_unwritten(slot);
        }
        done += count;
    }
    return true;
}

// The book that storing the records one by one in this order leaves in an empty database:
// each key gets the block appended when it was first stored (2, 3, ... in that order) and
// the record stored last under it; the list runs in key order; first_block is the block of
// the lowest key; last_appended the block of the last key that, when it was first stored,
// came after an entry already there (2 when none did).  Slots without a record are passed
// over.
Layout layout_of_stores(const std::vector<char>& keys, const std::vector<bool>& unwritten,
                        const std::vector<std::uint32_t>& order) {
    std::vector<Item> items;
    items.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t at = order[i] - 2;
        if (unwritten[at]) continue;
        Item item;
        std::memcpy(item.key, keys.data() + at * key_length, key_length);
        item.order = static_cast<std::uint32_t>(i);
        item.slot = order[i];
        items.push_back(item);
    }
    std::sort(items.begin(), items.end(), before);
    // One for each key, in key order: its first store, its last slot, its stores.
    struct Key {
        std::uint32_t first;  // index in items of its first store
        std::uint32_t slot;
        std::uint32_t stores;
        std::uint32_t block = 0;
    };
    std::vector<Key> by_key;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && std::memcmp(items[i].key, items[j].key, key_length) == 0)
            ++j;
        by_key.push_back(
            {static_cast<std::uint32_t>(i), items[j - 1].slot, static_cast<std::uint32_t>(j - i)});
        i = j;
    }
    // Blocks in the order the keys were first stored.
    std::vector<std::uint32_t> by_first(by_key.size());
    for (std::uint32_t k = 0; k < by_first.size(); ++k)
        by_first[k] = k;
    std::sort(by_first.begin(), by_first.end(), [&](std::uint32_t a, std::uint32_t b) {
        return items[by_key[a].first].order < items[by_key[b].first].order;
    });
    Layout layout;
    layout.entries.resize(by_key.size());
    const char* lowest = nullptr;
    for (std::uint32_t j = 0; j < by_first.size(); ++j) {
        Key& key = by_key[by_first[j]];
        key.block = j + 2;
        layout.entries[j].slot = key.slot;
        layout.entries[j].stores = key.stores;
        const char* text = items[key.first].key;
        if (j == 0) {
            layout.last_appended = 2;  // the first store into an empty database
        } else if (std::memcmp(text, lowest, key_length) > 0) {
            layout.last_appended = key.block;  // appended after a lower entry
        }
        if (lowest == nullptr || std::memcmp(text, lowest, key_length) < 0) lowest = text;
    }
    for (std::uint32_t k = 0; k < by_key.size(); ++k) {
        Entry& entry = layout.entries[by_key[k].block - 2];
        entry.prev_block = k == 0 ? 0 : by_key[k - 1].block;
        entry.next_block = k + 1 == by_key.size() ? 0 : by_key[k + 1].block;
    }
    if (!by_key.empty()) layout.first_block = by_key.front().block;
    return layout;
}

}  // namespace

BuildResult build_book(RecordSource& source, const std::vector<std::uint32_t>& order,
                       int record_handle, int key_handle, RebuildProgress& progress) {
    std::vector<char> keys;
    std::vector<bool> unwritten;
    if (!read_keys(source, keys, unwritten)) return BuildResult::read_failed;
    const Layout layout = layout_of_stores(keys, unwritten, order);
    const std::vector<Entry>& entries = layout.entries;
    keys = {};
    unwritten = {};
    const auto count = static_cast<std::uint32_t>(entries.size());

    Output records(record_handle);
    Output key_file(key_handle);
    std::vector<char> piece(static_cast<std::size_t>(kPieceSlots) * kSlot);
    if (source.has_password_table()) {
        if (source.read(1, 1, piece.data()) != 0) return BuildResult::read_failed;
        if (!records.put(piece.data(), kSlot)) return BuildResult::write_failed;
    } else if (count > 0) {
        const char gap[kSlot] = {};
        if (!records.put(gap, kSlot)) return BuildResult::write_failed;
    }
    if (count > 0) {
        zor::HeaderBlock header;
        header.first_block = layout.first_block;
        header.last_appended = layout.last_appended;
        char bytes[key_block_size];
        zor::key_file::encode(header, bytes);
        if (!key_file.put(bytes, key_block_size)) return BuildResult::write_failed;
    }

    for (std::uint32_t j = 0; j < count;) {
        // Entries whose records lie side by side in the source are read in one piece.
        std::uint32_t run = 1;
        while (j + run < count && run < kPieceSlots &&
               entries[j + run].slot == entries[j].slot + run) {
            ++run;
        }
        if (source.read(entries[j].slot, run, piece.data()) != 0) return BuildResult::read_failed;
        for (std::uint32_t k = 0; k < run; ++k, ++j) {
            const char* record = piece.data() + static_cast<std::size_t>(k) * kSlot;
            if (!records.put(record, kSlot)) return BuildResult::write_failed;
            // The key as the record stores it (both are scrambled from their first byte).
            zor::KeyBlock block;
            block.self_block = j + 2;
            block.prev_block = entries[j].prev_block;
            block.next_block = entries[j].next_block;
            std::memcpy(block.key, record, key_length);
            char bytes[key_block_size];
            zor::key_file::encode(block, bytes);
            if (!key_file.put(bytes, key_block_size)) return BuildResult::write_failed;
            for (std::uint32_t st = 0; st < entries[j].stores; ++st)
                progress.stored();
        }
    }
    if (!records.flush() || !key_file.flush()) return BuildResult::write_failed;
    return BuildResult::done;
}

}  // namespace zorbat
