// The password groups of a run: the password table in record slot 1 of the address record
// file (book/password_table.h) pairs up to 15 group codes with a scrambled password each;
// the active passwords of the run (given on the command line, in ZORLAN_PASSWORD or with
// the password change) unlock the groups whose passwords they match.
#pragma once

#include <cstddef>

#include "book/password_table.h"
#include "db/password_groups.h"

namespace zorlan {

// Gives each active password slot in use the group code of the table entry whose stored
// password it equals.  0, or -1 when the record file cannot be opened or slot 1 read.
int load_user_groups();

// Opens the address record file (created when missing) on a handle of its own and reads
// slot 1 into table (kLength bytes); valid says whether it held a table.  The handle, or
// -1 (nothing left open) when the file cannot be opened or slot 1 cannot be read.
int open_password_table(char* table, bool* valid);

// The stored form of a password (db/password_groups.h, shared with zorbat).
using zor::store_password;

}  // namespace zorlan
