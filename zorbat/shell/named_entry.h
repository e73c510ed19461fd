// The one entry a name given to --show or --delete means, among those the run may see: the
// entry of exactly that name; else the one whose name begins with it (as zorlan's search
// finds it, folded as a query folds it); else the one whose name holds it.  A name that
// several entries answer to at the first step that finds any means none of them: they are
// named, for the user to choose.
#pragma once

#include <string>
#include <vector>

#include "zorbat/shell/shell_book.h"

namespace zorbat {

// kShellDone with the entry; kShellNothing (said: none, or the several) or kShellFailed.
int pick_named_entry(ShellBook& book, const std::string& name, ShellEntry& entry);

}  // namespace zorbat
