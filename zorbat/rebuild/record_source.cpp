/*
 * Reads a record file by slot number and hides a last slot that is cut short. open fixes the
 * length, from which entry_slots derives the count and read decides where the file's bytes end and
 * stored blanks begin. The length outlives close, but read needs the file open.
 */
#include "zorbat/rebuild/record_source.h"

#include <algorithm>
#include <cstring>

#include "book/address_record.h"
#include "db/scramble.h"
#include "platform/os/file_system.h"

namespace zorbat {

namespace {

constexpr std::int64_t kSlot = zor::address_record::kLength;

}  // namespace

RecordSource::~RecordSource() {
    close();
}

int RecordSource::open(const std::string& path) {
    platform::FileSystem& fs = platform::file_system();
    handle_ = fs.open(path, platform::OpenMode::read);
    if (handle_ < 0) return -1;
    length_ = fs.length(handle_);
    if (length_ < 0) {
        close();
        return -1;
    }
    return 0;
}

void RecordSource::close() {
    if (handle_ >= 0) platform::file_system().close(handle_);
    handle_ = -1;
}

std::uint32_t RecordSource::entry_slots() const {
    // Rounds up to whole slots, then takes off slot 1: a file of 2 slots and 1 byte rounds to 3
    // and gives 2 entries. An empty file gives -1, returned as 0.
    std::int64_t slots = (length_ + kSlot - 1) / kSlot - 1;
    if (slots <= 0) return 0;
    return slots > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(slots);
}

bool RecordSource::has_password_table() const {
    return length_ >= kSlot;
}

int RecordSource::read(std::uint32_t first, std::uint32_t count, char* buffer) {
    // Slots count from 1, so first must be at least 1; slot 2 starts at kSlot.
    const std::uint64_t offset = (std::uint64_t{first} - 1) * kSlot;
    const std::uint64_t size = std::uint64_t{count} * kSlot;
    std::uint64_t in_file = 0;
    if (static_cast<std::uint64_t>(length_) > offset) {
        in_file = std::min(size, static_cast<std::uint64_t>(length_) - offset);
    }
    for (std::uint64_t done = 0; done < in_file;) {
        std::int64_t n = platform::file_system().read_at(handle_, offset + done, buffer + done,
                                                         static_cast<std::size_t>(in_file - done));
        // Ending before the known length is an error too, not a part slot.
        if (n <= 0) return -1;
        done += static_cast<std::uint64_t>(n);
    }
    if (in_file < size) {
        // The rest of a part slot: blanks, in their stored form.
        char blank[kSlot];
        std::memset(blank, ' ', sizeof blank);
        zor::scramble(blank, static_cast<int>(kSlot));
        for (std::uint64_t i = in_file; i < size; ++i)
            buffer[i] = blank[i % kSlot];
    }
    return 0;
}

bool RecordSource::is_unwritten(const char* slot) {
    return std::all_of(slot, slot + kSlot, [](char c) { return c == 0; });
}

}  // namespace zorbat
