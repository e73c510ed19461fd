#include "text_output/placeholders.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/sjis.h"

namespace zor {

namespace ar = address_record;

const Placeholder kPlaceholders[kPlaceholderCount] = {
    {"$NO", ar::NO, false},     {"$ADR1", ar::ADR1, false}, {"$ADR2", ar::ADR2, false},
    {"$NAME", ar::NAME, false}, {"$TEL", ar::TEL, false},   {"$FAX", ar::FAX, false},
    {"$ETC1", ar::ETC1, false}, {"$ETC2", ar::ETC2, false}, {"$MEMO", {0, 0}, true},
};

namespace {

// Where placeholder first starts a character of text, or npos.
std::size_t find_at_character(std::string_view text, std::string_view placeholder) {
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, placeholder.size(), placeholder) == 0) return i;
        i += platform::sjis::is_double_byte_at(text, i) ? 2 : 1;
    }
    return std::string_view::npos;
}

}  // namespace

void trim_trailing_spaces(char* value, int size) {
    int run = -1;  // where the final run of spaces begins
    int i = 0;
    for (; i < size && value[i] != '\0'; ++i) {
        if (value[i] != ' ') {
            run = -1;
        } else if (run < 0) {
            run = i;
        }
    }
    if (run >= 0) value[run] = '\0';
}

bool replace_first(char* line, int size, const char* placeholder, const char* value) {
    if (size <= 0) return false;
    const std::size_t length = strnlen(line, static_cast<std::size_t>(size - 1));
    const std::string_view text(line, length);
    const std::string_view name(placeholder);
    const std::size_t at = find_at_character(text, name);
    if (at == std::string_view::npos || name.empty()) return false;

    // The line end stays at the end, whatever has to go.
    const bool line_end = length > 0 && text.back() == '\n';
    const std::string_view body = text.substr(0, length - (line_end ? 1 : 0));
    const std::size_t limit = static_cast<std::size_t>(size - 1) - (line_end ? 1 : 0);
    std::string changed;
    changed.reserve(body.size() + std::strlen(value));
    changed.append(body.substr(0, at)).append(value).append(body.substr(at + name.size()));
    // Never leave the first half of a double-byte character at the end.
    changed.resize(platform::sjis::cut_length(changed, limit));
    std::memcpy(line, changed.data(), changed.size());
    std::size_t end = changed.size();
    if (line_end) line[end++] = '\n';
    line[end] = '\0';
    return true;
}

void field_value(const char* record, RecordField field, char* value) {
    std::memset(value, 0, kValueBytes);
    std::memcpy(value, record + field.offset,
                static_cast<std::size_t>(std::min(field.width, kValueBytes - 1)));
    trim_trailing_spaces(value, kValueBytes);
}

bool fill_placeholders(char* line, int size, const char* record) {
    bool memo = false;
    char value[kValueBytes];
    for (const Placeholder& p : kPlaceholders) {
        if (p.memo) {
            memo = replace_first(line, size, p.text, "") || memo;
        } else {
            // Only a line that holds the placeholder needs its value.
            if (std::strstr(line, p.text) == nullptr) continue;
            field_value(record, p.field, value);
            replace_first(line, size, p.text, value);
        }
    }
    return memo;
}

}  // namespace zor
