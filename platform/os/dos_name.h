// DOS-style names: both "\\" and "/" separate directories (a 5Ch trail byte of a
// double-byte character does not), and names compare without regard to ASCII case.
// Pure functions on Shift-JIS bytes; no file is touched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos_name {

// True when byte i of path is a directory separator.
bool is_separator(std::string_view path, std::size_t i);

// Index just after the last separator; 0 when there is none.
std::size_t after_last_separator(std::string_view path);

// Everything up to and including the last separator ("" when there is none).
std::string_view directory_prefix(std::string_view path);

// The last component.
std::string_view base_name(std::string_view path);

// path with the extension of its last component replaced by ext (given without the dot);
// a name without extension gets one.
std::string with_extension(std::string_view path, std::string_view ext);

// True when the last component of path has an extension.
bool has_extension(std::string_view path);

// Case-insensitive comparison of ASCII letters; trail bytes compare exactly.
bool names_equal(std::string_view a, std::string_view b);

// The name with ASCII letters upper-cased, trail bytes left alone.
std::string upper(std::string_view name);

// The components of a path, "." and empty ones dropped ("a\\.\\b/" gives a, b).
std::vector<std::string> components(std::string_view path);

// True when the path starts at the root.
bool is_absolute(std::string_view path);

// DOS programs take "/x" as an option; here "/" also starts an absolute path.  A word that
// starts with "/" and holds a further separator is a path, not an option.
bool is_slash_path(std::string_view word);

}  // namespace platform::dos_name
