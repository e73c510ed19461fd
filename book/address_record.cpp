#include "book/address_record.h"

#include <algorithm>
#include <cstring>

namespace zor::address_record {

Entry decode(const char* record) {
    Entry entry;
    for (int f = 0; f < kTextFieldCount; ++f) {
        std::string_view text(record + kTextFields[f].offset,
                              static_cast<std::size_t>(kTextFields[f].width));
        while (!text.empty() && text.back() == kFill)
            text.remove_suffix(1);
        entry.text[f] = text;
    }
    entry.mark = record[kClassificationMark.offset];
    entry.group = record[kGroupCode.offset];
    return entry;
}

void encode(const Entry& entry, char* record) {
    std::memset(record, kFill, kLength);
    for (int f = 0; f < kTextFieldCount; ++f) {
        const std::size_t n =
            std::min(entry.text[f].size(), static_cast<std::size_t>(kTextFields[f].width));
        if (n > 0) std::memcpy(record + kTextFields[f].offset, entry.text[f].data(), n);
    }
    record[kClassificationMark.offset] = entry.mark;
    record[kGroupCode.offset] = entry.group;
}

}  // namespace zor::address_record
