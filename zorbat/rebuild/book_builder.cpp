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

// An entry of the new book: the slot its record comes from, and how many records were
// stored under its key (the others were replaced by it).
struct Entry {
    std::uint32_t slot;
    std::uint32_t stores;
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

// The entries in key order, the last stored of each key kept; slots without a record are
// passed over.
std::vector<Entry> entries_in_key_order(const std::vector<char>& keys,
                                        const std::vector<bool>& unwritten,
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
    std::vector<Entry> entries;
    std::uint32_t stores = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ++stores;
        bool last_of_key =
            i + 1 == items.size() || std::memcmp(items[i].key, items[i + 1].key, key_length) != 0;
        if (!last_of_key) continue;
        entries.push_back({items[i].slot, stores});
        stores = 0;
    }
    return entries;
}

}  // namespace

BuildResult build_book(RecordSource& source, const std::vector<std::uint32_t>& order,
                       int record_handle, int key_handle, RebuildProgress& progress) {
    std::vector<char> keys;
    std::vector<bool> unwritten;
    if (!read_keys(source, keys, unwritten)) return BuildResult::read_failed;
    const std::vector<Entry> entries = entries_in_key_order(keys, unwritten, order);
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
        header.first_block = 2;
        header.last_appended = count > 1 ? count + 1 : 2;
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
            // The key block: neighbours in block order, the key as the record stores it
            // (both are scrambled from their first byte).
            zor::KeyBlock block;
            block.self_block = j + 2;
            block.prev_block = j == 0 ? 0 : block.self_block - 1;
            block.next_block = j + 1 == count ? 0 : block.self_block + 1;
            std::memcpy(block.key, record, key_length);
            char bytes[key_block_size];
            zor::key_file::encode(block, bytes);
            if (!key_file.put(bytes, key_block_size)) return BuildResult::write_failed;
            for (std::uint32_t s = 0; s < entries[j].stores; ++s)
                progress.stored();
        }
    }
    if (!records.flush() || !key_file.flush()) return BuildResult::write_failed;
    return BuildResult::done;
}

}  // namespace zorbat
