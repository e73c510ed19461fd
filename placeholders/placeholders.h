// Placeholders in template lines: "$NO", "$ADR1", "$ADR2", "$NAME", "$TEL", "$FAX",
// "$ETC1", "$ETC2" stand for the fields of the address record, "$MEMO" for the entry's memo
// (written after the line).  Each is replaced at its first occurrence in the line only,
// in that order, and only where a character starts: the search steps over Shift-JIS
// double-byte characters.  A field's value is the field with its trailing half-width
// spaces removed; full-width spaces stay.
//
// Only the line's own text is searched: what a replacement put in is never searched again,
// so a remark that holds the text "$TEL" (or "$MEMO") is written as it is.
//
// zorlan's text output (ADDRESS.DEF) and zorbat's macro output (ZORLAN.MAC) share these
// rules; each says how long its line may grow.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/address_record.h"

namespace zor {

struct Placeholder {
    std::string_view text;  // "$NO" ...
    RecordField field;      // width 0 for "$MEMO"
};

inline constexpr int kPlaceholderCount = 9;
// In the order they are replaced.
inline constexpr Placeholder kPlaceholders[kPlaceholderCount] = {
    {"$NO", address_record::NO},     {"$ADR1", address_record::ADR1},
    {"$ADR2", address_record::ADR2}, {"$NAME", address_record::NAME},
    {"$TEL", address_record::TEL},   {"$FAX", address_record::FAX},
    {"$ETC1", address_record::ETC1}, {"$ETC2", address_record::ETC2},
    {"$MEMO", RecordField{0, 0}},
};

// Macros also have "$FLAG", the group code (empty for an entry open to everyone), so that a
// macro can write an entry as bulk registration reads it back.
inline constexpr Placeholder kMacroPlaceholders[kPlaceholderCount + 1] = {
    {"$NO", address_record::NO},           {"$ADR1", address_record::ADR1},
    {"$ADR2", address_record::ADR2},       {"$NAME", address_record::NAME},
    {"$TEL", address_record::TEL},         {"$FAX", address_record::FAX},
    {"$ETC1", address_record::ETC1},       {"$ETC2", address_record::ETC2},
    {"$FLAG", address_record::kGroupCode}, {"$MEMO", RecordField{0, 0}},
};

// The value cut where its trailing run of half-width spaces begins.
std::string_view trim_trailing_spaces(std::string_view value);
// The same on a NUL-terminated value in a buffer of size bytes.
void trim_trailing_spaces(char* value, int size);

// The value of a field of record: its bytes up to the first NUL, trimmed.
std::string_view field_value(const char* record, RecordField field);

// A byte range of a line that a replacement put in.
struct Inserted {
    std::size_t begin;
    std::size_t end;
};

// Replaces the first occurrence of placeholder in line by value; the rest of the line moves
// by the difference in length.  Occurrences that touch a range of inserted are passed over;
// the ranges are kept up to date and the value's range is added.  False when the line holds
// no occurrence.
bool replace_first(std::string& line, std::string_view placeholder, std::string_view value,
                   std::vector<Inserted>& inserted);

// Every placeholder of line replaced from record (nullptr: every value is empty).  True
// when the line held "$MEMO": the caller writes the memo after the line.
bool fill_placeholders(std::string& line, const char* record);

// The same with the placeholders of table.
bool fill_placeholders(std::string& line, const char* record, std::span<const Placeholder> table);

// Cuts the line's text before its line end ("\n") to at most limit bytes, never after the
// first half of a double-byte character; the line end stays.
void cut_line(std::string& line, std::size_t limit);

// fill_placeholders on a NUL-terminated line: a line in which a placeholder was replaced
// holds at most limit bytes afterwards (cut_line), so it never overruns a buffer of limit + 1
// bytes; a line without placeholders stays as it is, however long.
bool fill_placeholders(char* line, std::size_t limit, const char* record);

}  // namespace zor
