#include "placeholders/placeholders.h"

#include <cstring>

#include "platform/os/sjis.h"

namespace zor {

namespace {

// True when [begin, end) touches a range a replacement put in.
bool overlaps(const std::vector<Inserted>& inserted, std::size_t begin, std::size_t end) {
    for (const Inserted& r : inserted) {
        if (begin < r.end && r.begin < end) return true;
    }
    return false;
}

}  // namespace

std::string_view trim_trailing_spaces(std::string_view value) {
    // No byte of a double-byte character is 20h, so the last other byte ends the value.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != ' ') keep = i + 1;
    }
    return value.substr(0, keep);
}

void trim_trailing_spaces(char* value, int size) {
    const std::size_t length = strnlen(value, static_cast<std::size_t>(size));
    const std::size_t keep = trim_trailing_spaces(std::string_view(value, length)).size();
    if (keep < length) value[keep] = '\0';
}

std::string_view field_value(const char* record, RecordField field) {
    const char* start = record + field.offset;
    return trim_trailing_spaces(
        std::string_view(start, strnlen(start, static_cast<std::size_t>(field.width))));
}

namespace {

// Where the occurrence of placeholder at or after from begins, or npos.  A placeholder
// whose first byte can be no trail byte ("$" ...) stands at a character start wherever
// that byte is, so the search jumps from one to the next; any other steps character by
// character.
std::size_t find_at_character(std::string_view line, std::string_view placeholder,
                              std::size_t from) {
    const auto first = static_cast<unsigned char>(placeholder[0]);
    if (!platform::sjis::is_trail_byte(first)) {
        for (std::size_t i = line.find(placeholder[0], from); i != std::string_view::npos;
             i = line.find(placeholder[0], i + 1)) {
            if (line.compare(i, placeholder.size(), placeholder) == 0) return i;
        }
        return std::string_view::npos;
    }
    for (std::size_t i = 0; i < line.size();) {
        if (i >= from && line.compare(i, placeholder.size(), placeholder) == 0) return i;
        i += platform::sjis::is_double_byte_at(line, i) ? 2 : 1;
    }
    return std::string_view::npos;
}

}  // namespace

bool replace_first(std::string& line, std::string_view placeholder, std::string_view value,
                   std::vector<Inserted>& inserted) {
    if (placeholder.empty()) return false;
    std::size_t i = find_at_character(line, placeholder, 0);
    while (i != std::string::npos && overlaps(inserted, i, i + placeholder.size()))
        i = find_at_character(line, placeholder, i + 1);
    if (i == std::string::npos) return false;
    line.replace(i, placeholder.size(), value);
    for (Inserted& r : inserted) {
        if (r.begin >= i + placeholder.size()) {
            r.begin = r.begin - placeholder.size() + value.size();
            r.end = r.end - placeholder.size() + value.size();
        }
    }
    if (!value.empty()) inserted.push_back({i, i + value.size()});
    return true;
}

namespace {

// Every placeholder of the table replaced in line; how many were, and whether $MEMO was one.
int fill(std::string& line, const char* record, std::span<const Placeholder> table, bool& memo) {
    memo = false;
    if (line.find('$') == std::string::npos) return 0;
    std::vector<Inserted> inserted;
    int replaced = 0;
    for (const Placeholder& p : table) {
        const std::string_view value =
            record != nullptr && p.field.width > 0 ? field_value(record, p.field) : "";
        if (!replace_first(line, p.text, value, inserted)) continue;
        ++replaced;
        if (p.field.width == 0) memo = true;
    }
    return replaced;
}

}  // namespace

bool fill_placeholders(std::string& line, const char* record) {
    return fill_placeholders(line, record, kPlaceholders);
}

bool fill_placeholders(std::string& line, const char* record, std::span<const Placeholder> table) {
    bool memo = false;
    fill(line, record, table, memo);
    return memo;
}

void cut_line(std::string& line, std::size_t limit) {
    const bool line_end = !line.empty() && line.back() == '\n';
    const std::string_view text(line.data(), line.size() - (line_end ? 1 : 0));
    if (text.size() <= limit) return;
    line.resize(platform::sjis::cut_length(text, limit));
    if (line_end) line += '\n';
}

bool fill_placeholders(char* line, std::size_t limit, const char* record) {
    std::string text(line);
    bool memo = false;
    if (fill(text, record, kPlaceholders, memo) == 0) return false;
    // Room for the line end as well as the text.
    const bool line_end = !text.empty() && text.back() == '\n';
    cut_line(text, line_end && limit > 0 ? limit - 1 : limit);
    std::memcpy(line, text.data(), text.size());
    line[text.size()] = '\0';
    return memo;
}

}  // namespace zor
