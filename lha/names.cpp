#include "lha/names.h"

#include <vector>

#include "platform/os/dos_name.h"
#include "platform/os/sjis.h"

namespace lha {

namespace {

constexpr unsigned char kOldSeparator = 0xFF;

bool is_drive_prefix(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' &&
           ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

char fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Wildcard match over Shift-JIS: '?' takes one character (two bytes for a double-byte one).
bool wild(std::string_view p, std::string_view s) {
    if (p.empty()) return s.empty();
    if (p[0] == '*') {
        for (std::size_t i = 0;; i += platform::sjis::is_double_byte_at(s, i) ? 2 : 1) {
            if (wild(p.substr(1), s.substr(std::min(i, s.size())))) return true;
            if (i >= s.size()) return false;
        }
    }
    if (s.empty()) return false;
    const std::size_t sn = platform::sjis::is_double_byte_at(s, 0) ? 2 : 1;
    if (p[0] == '?') return wild(p.substr(1), s.substr(sn));
    const std::size_t pn = platform::sjis::is_double_byte_at(p, 0) ? 2 : 1;
    if (pn != sn) return false;
    if (pn == 2 ? p.substr(0, 2) != s.substr(0, 2) : fold(p[0]) != fold(s[0])) return false;
    return wild(p.substr(pn), s.substr(sn));
}

}  // namespace

std::string normalize_separators(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (platform::sjis::is_double_byte_at(raw, i)) {
            out += raw.substr(i, 2);
            ++i;
        } else if (c == kOldSeparator || c == '\\' || c == '/') {
            out += '/';
        } else {
            out += raw[i];
        }
    }
    return out;
}

std::string join_path(std::string_view dir, std::string_view name) {
    std::string out = normalize_separators(dir);
    if (!out.empty() && out.back() != '/' && !name.empty()) out += '/';
    out += normalize_separators(name);
    return out;
}

std::string_view last_component(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string stored_name(std::string_view path, bool keep_path) {
    std::string p = normalize_separators(path);
    std::string_view v = p;
    if (is_drive_prefix(v)) v.remove_prefix(2);
    std::vector<std::string_view> parts = split(v);
    std::string out;
    if (!keep_path) {
        if (!parts.empty() && parts.back() != "." && parts.back() != "..") out = parts.back();
        return out;
    }
    for (std::string_view part : parts) {
        if (part == "." || part == "..") continue;
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::optional<std::string> safe_relative_path(std::string_view stored) {
    std::string p = normalize_separators(stored);
    std::string_view v = p;
    if (is_drive_prefix(v)) v.remove_prefix(2);
    std::string out;
    for (std::string_view part : split(v)) {
        if (part == ".") continue;
        if (part == "..") return std::nullopt;
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

bool name_matches(std::string_view pattern, std::string_view stored) {
    std::string p = normalize_separators(pattern);
    std::string s = normalize_separators(stored);
    if (wild(p, s)) return true;
    return p.find('/') == std::string::npos && wild(p, last_component(s));
}

}  // namespace lha
