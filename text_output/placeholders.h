// Placeholders in template lines: "$NO", "$ADR1", "$ADR2", "$NAME", "$TEL", "$FAX",
// "$ETC1", "$ETC2" stand for the fields of the address record, "$MEMO" for the entry's memo
// (written after the line).  Each is replaced at its first occurrence in the line only,
// in that order, and only where a character starts: the search steps over Shift-JIS
// double-byte characters.  A field's value is the field with its trailing half-width
// spaces removed; full-width spaces stay.
//
// zorlan's text output (ADDRESS.DEF) and zorbat's macro output (ZORLAN.MAC) share these
// rules; each gives the size of the buffer its line is changed in.
#pragma once

#include "book/address_record.h"

namespace zor {

struct Placeholder {
    const char* text;  // "$NO" ...
    RecordField field;
    bool memo;  // "$MEMO": replaced by nothing, the memo follows the line
};

inline constexpr int kPlaceholderCount = 9;
extern const Placeholder kPlaceholders[kPlaceholderCount];

// A field is copied into a cleared value buffer of this size before it is trimmed.
inline constexpr int kValueBytes = 128;

// value: a NUL-terminated text in a buffer of size bytes.  When it ends in half-width
// spaces, it is cut where its last run of them begins.
void trim_trailing_spaces(char* value, int size);

// line: a NUL-terminated text in a buffer of size bytes.  Replaces the first occurrence of
// placeholder, found where a character starts, by value; the rest of the line moves.  A line
// that would grow past size - 1 bytes is cut at a character boundary, keeping its line end
// ("\n") when it had one.  True when the placeholder was found.
bool replace_first(char* line, int size, const char* placeholder, const char* value);

// The value of a field of record: its bytes up to the first NUL, trimmed, in value
// (kValueBytes).
void field_value(const char* record, RecordField field, char* value);

// Every placeholder of line replaced, in table order, from record; true when the line held
// "$MEMO" (the caller writes the memo after the line).
bool fill_placeholders(char* line, int size, const char* record);

}  // namespace zor
