// Member names: from the archive's bytes to one spelling, from a command-line path to the
// name that is stored, and from a stored name to a place inside the target directory.
//
// Stored names are Shift-JIS.  Directories may be separated by '\\' (not a 5Ch trail
// byte), by '/', or by FFh (old archivers); inside this archiver they are joined by '/'.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lha {

// raw with every separator as '/'.
std::string normalize_separators(std::string_view raw);

// dir and name joined with one '/' between them (dir may end in a separator or be empty).
std::string join_path(std::string_view dir, std::string_view name);

// The name a file given as path is stored under: its last component, or with keep_path
// its relative path (drive letter, leading separators, "." and ".." left out).  Empty
// when nothing remains.
std::string stored_name(std::string_view path, bool keep_path);

// The relative path, '/'-separated, at which a member may be written: leading separators
// and a drive letter are dropped (so absolute names land inside the target directory),
// "." components vanish.  nullopt when the name has a ".." component, a control
// character, or nothing left: such a member would leave the target directory or name
// nothing, and is refused.
std::optional<std::string> safe_relative_path(std::string_view stored);

// The last component of a '/'-separated path.
std::string_view last_component(std::string_view path);

// Whether a stored name is matched by a pattern from the command line ('*' and '?' as
// wildcards, ASCII letters without regard to case).  A pattern without a separator also
// matches the last component alone.
bool name_matches(std::string_view pattern, std::string_view stored);

}  // namespace lha
