#include "book/memo_record.h"

#include <algorithm>
#include <cstring>

namespace zor::memo_record {

std::string_view decode(const char* record) {
    const std::size_t length =
        std::min<std::size_t>(archive_length(record), static_cast<std::size_t>(kArchive.width));
    return std::string_view(record + kArchive.offset, length);
}

void encode(std::string_view archive, char* record) {
    const std::size_t n = std::min(archive.size(), static_cast<std::size_t>(kArchive.width));
    std::memset(record, kFill, kLength);
    set_archive_length(record, static_cast<std::uint16_t>(n));
    if (n > 0) std::memcpy(record + kArchive.offset, archive.data(), n);
}

}  // namespace zor::memo_record
