// zorbat --new-book: a new, empty address book for the user who runs it, ready for an
// installed zorlan started from any directory:
//
//   the settings text  <settings>/zorlan.cfg  (its dbms names the data directory)
//   its environment file  <settings>/ZORLAN.SYS
//   the output template  <settings>/ADDRESS.DEF  (a copy of the installed sample, if any)
//   the macro  <settings>/ZORLAN.MAC  (a copy of the installed phone list, if any)
//   an empty book  <data>/ADDRESS.REC, .KEY and <data>/ZORNOTE.REC, .KEY
//   its card store  <data>/CARDS (an empty vdir collection) and <data>/CARDS.SYN
//
// settings and data are the user's directories of platform/os/user_directories.h.  An
// existing book or settings text there is never overwritten.
#pragma once

namespace zorbat {

// The exit code: 0 made, -1 refused or failed (a message says why).
int make_new_book();

}  // namespace zorbat
