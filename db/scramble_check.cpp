#include "db/scramble_check.h"

#include <optional>
#include <string>

#include "book/address_record.h"
#include "db/scramble.h"
#include "platform/os/file_system.h"

namespace zor {

namespace {

namespace ar = address_record;

// Slots looked at before the book is taken to tell nothing (a book whose first records are
// all damaged is for the check and recovery jobs to judge).
constexpr std::uint64_t kSlotsLookedAt = 64;

// The constant that one reserved span's bytes all give, or nothing.
std::optional<std::uint8_t> span_constant(const unsigned char* record, RecordField span,
                                          std::optional<std::uint8_t> constant) {
    for (int i = span.offset; i < span.end(); ++i) {
        auto c = static_cast<std::uint8_t>(record[i] ^ ar::kFill ^ (i & 0xFF));
        if (constant && *constant != c) return std::nullopt;
        constant = c;
    }
    return constant;
}

}  // namespace

ScrambleCheck check_book_scramble(platform::FileSystem& fs, const char* address_base) {
    const std::string path = std::string(address_base) + ".REC";
    ScrambleCheck result;
    if (!fs.file_exists(path)) return result;
    int handle = fs.open(path, platform::OpenMode::read);
    if (handle < 0) return result;  // the open that follows reports it
    unsigned char record[ar::kLength];
    for (std::uint64_t slot = 2; slot < 2 + kSlotsLookedAt; ++slot) {
        std::int64_t n = fs.read_at(handle, (slot - 1) * ar::kLength, record, ar::kLength);
        if (n != ar::kLength) break;
        std::optional<std::uint8_t> c = span_constant(record, ar::kReserved1, std::nullopt);
        if (c) c = span_constant(record, ar::kReserved2, c);
        if (!c) continue;
        result.agrees = *c == scramble_constant();
        result.book_constant = *c;
        break;
    }
    fs.close(handle);
    return result;
}

}  // namespace zor
