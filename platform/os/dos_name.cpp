#include "platform/os/dos_name.h"

#include "platform/os/sjis.h"

namespace platform::dos_name {

namespace {

// Walks path and calls f(i, is_separator) for every byte that starts a character.
template <typename F>
void for_each_char(std::string_view path, F f) {
    for (std::size_t i = 0; i < path.size();) {
        if (sjis::is_double_byte_at(path, i)) {
            f(i, false);
            i += 2;
        } else {
            f(i, path[i] == '\\' || path[i] == '/');
            ++i;
        }
    }
}

char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool is_separator(std::string_view path, std::size_t i) {
    bool result = false;
    for_each_char(path, [&](std::size_t at, bool sep) {
        if (at == i) result = sep;
    });
    return result;
}

std::size_t after_last_separator(std::string_view path) {
    std::size_t after = 0;
    for_each_char(path, [&](std::size_t at, bool sep) {
        if (sep) after = at + 1;
    });
    return after;
}

std::string_view directory_prefix(std::string_view path) {
    return path.substr(0, after_last_separator(path));
}

std::string_view base_name(std::string_view path) {
    return path.substr(after_last_separator(path));
}

bool has_extension(std::string_view path) {
    std::string_view base = base_name(path);
    std::size_t dot = base.rfind('.');
    return dot != std::string_view::npos && dot != 0;
}

std::string with_extension(std::string_view path, std::string_view ext) {
    std::size_t start = after_last_separator(path);
    std::string_view base = path.substr(start);
    std::size_t dot = base.rfind('.');
    std::size_t keep = (dot == std::string_view::npos || dot == 0) ? path.size() : start + dot;
    std::string result(path.substr(0, keep));
    result += '.';
    result += ext;
    return result;
}

std::string upper(std::string_view name) {
    std::string result(name);
    for_each_char(name, [&](std::size_t at, bool) {
        if (!sjis::is_double_byte_at(name, at)) result[at] = upper_ascii(name[at]);
    });
    return result;
}

bool names_equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && upper(a) == upper(b);
}

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&] {
        if (!current.empty() && current != ".") parts.push_back(current);
        current.clear();
    };
    for (std::size_t i = 0; i < path.size();) {
        if (sjis::is_double_byte_at(path, i)) {
            current.append(path.substr(i, 2));
            i += 2;
        } else if (path[i] == '\\' || path[i] == '/') {
            flush();
            ++i;
        } else {
            current += path[i++];
        }
    }
    flush();
    return parts;
}

bool is_absolute(std::string_view path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

bool is_slash_path(std::string_view word) {
    return !word.empty() && word[0] == '/' && after_last_separator(word) > 1;
}

}  // namespace platform::dos_name
