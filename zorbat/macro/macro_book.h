// What the macro statements READ and PASSWD ask of the address book: stepping to the next
// visible entry, and the user group a password unlocks.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorbat {

// The forms of READ: %READ(), %READ(NEXT), %READ(BACK) and %READ(name).
enum class ReadForm { first, next, back, name };

// An entry is visible when its group code is a blank or the user group.
bool entry_visible(const char* record, char user_group);

// Reads the visible entry the form asks for into record (384 bytes).  Hidden entries
// passed over on the way never reach record: it changes only when an entry is found.
// name: the key of ReadForm::name.  The engine's result: 0 found, 1 none left, negative a
// failure.
std::int16_t read_visible(const char* base, ReadForm form, std::string_view name, char user_group,
                          char* record);

// The password lookup of %PASSWD: the group code of the last table entry whose password
// is pw, or user_group when none matches (a blank for an empty pw).  record_file: the
// address database's record file, whose slot 1 holds the table.
char password_group(const char* record_file, std::string_view pw, char user_group);

}  // namespace zorbat
