// The password groups of a run: the password table in record slot 1 of the address record
// file (book/password_table.h) pairs up to 15 group codes with a scrambled password each;
// the active passwords of the run (given on the command line) unlock the groups whose
// passwords they match.
#pragma once

namespace zorlan {

// Gives each active password slot in use the group code of the table entry whose stored
// password it equals.  0, or -1 when the record file cannot be opened or slot 1 read.
int load_user_groups();

}  // namespace zorlan
