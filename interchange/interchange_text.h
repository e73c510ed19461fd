// Small text helpers of the interchange readers and writers (vCard, CSV): ASCII case, blanks
// at the ends, lines.  Texts are UTF-8 here, so only ASCII bytes are ever looked at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor {

inline char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    }
    return true;
}

inline bool starts_ignoring_case(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equals_ignoring_case(text.substr(0, start.size()), start);
}

inline std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_upper(c);
    return out;
}

inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Without blanks and TABs at either end / at the end.
inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}
inline std::string_view trimmed_end(std::string_view text) {
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Without the half-width blanks that pad a record's field (a TAB is data there).
inline std::string_view without_padding(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The lines of a text, split at CR LF, LF or CR.
inline std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

// The UTF-8 byte-order mark that some writers put first.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace zor
