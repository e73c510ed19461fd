#include "db/record_window.h"

#include <cstring>

#include "db/block.h"
#include "db/engine.h"

namespace zor {

namespace {

// How far one read reaches ahead.
constexpr int kWindowBytes = 64 * 1024;

}  // namespace

std::int16_t RecordWindow::read(platform::FileSystem& fs, int record_handle, std::uint32_t slot,
                                char* record, int length) {
    bool held = length == length_ && slot >= first_ && slot - first_ < count_;
    if (!held) {
        bool in_order = last_read_ != 0 && slot == last_read_ + 1;
        std::uint32_t slots = in_order ? static_cast<std::uint32_t>(kWindowBytes / length) : 1;
        if (slots == 0) slots = 1;
        bytes_.resize(static_cast<std::size_t>(slots) * static_cast<std::size_t>(length));
        std::int64_t n = read_blocks(fs, record_handle, slot, slots, bytes_.data(), length);
        count_ = 0;
        if (n < length) {
            last_read_ = 0;
            return db_record_read_failed;
        }
        first_ = slot;
        count_ = static_cast<std::uint32_t>(n / length);
        length_ = length;
    }
    std::memcpy(record, bytes_.data() + static_cast<std::size_t>(slot - first_) * length,
                static_cast<std::size_t>(length));
    last_read_ = slot;
    return db_done;
}

}  // namespace zor
