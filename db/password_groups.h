// The password groups of a book, as every program that shows entries sees them.  The
// password table in record slot 1 of the address record file (book/password_table.h) pairs
// up to 15 group codes with a scrambled password each; a password given to a run unlocks
// the group whose stored password it equals, and an entry is visible to the run when its
// group code is a blank or the group its first password unlocked (the user group).
//
// zorlan keeps its active passwords in the table entry's 16-byte form (group code, then
// the 15 stored bytes); zorbat's export looks one password up.
#pragma once

#include <cstddef>

#include "book/address_record.h"
#include "book/password_table.h"

namespace platform {
class FileSystem;
}

namespace zor {

// The variable that gives the password of a run started without one on its command line.
// It is taken out of the environment when read, so that no child program gets it.
inline constexpr const char* kPasswordVariable = "ZORLAN_PASSWORD";

// The stored form of a password: its first length bytes (at most 15), padded with spaces
// to 15 and scrambled, into stored.
void store_password(char* stored, const char* text, std::size_t length);

// Takes kPasswordVariable out of the environment and puts its stored form into stored (15
// bytes); the text in the clear is wiped.  False (stored untouched) when it is not set.
bool take_password_variable(char* stored);

// For a valid table: gives each of the first in_use slots (16 bytes each, the table entry's
// form) the group code of the table entry whose stored password it equals; when several
// entries match, the last one.  A slot that matches no entry keeps its group code.
void match_password_groups(const char* table, char* slots, int in_use);

// The user group that the stored password (15 bytes) unlocks in the book whose record file
// is record_file (in fs): the matching table entry's group code; unmatched when none matches, the
// book has no table or its record file cannot be read.
char password_group(platform::FileSystem& fs, const char* record_file, const char* stored,
                    char unmatched = address_record::kOpenToAll);

// Whether an entry of the group code may be shown to a run of the user group.
constexpr bool group_visible(char group_code, char user_group) {
    return group_code == address_record::kOpenToAll || group_code == user_group;
}

}  // namespace zor
