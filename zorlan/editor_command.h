// The editor command as a child program's words.  The setting may carry options
// ("emacs -nw"): it is split at blanks and tabs, quotes (" or ') group a word that holds
// blanks, and the file to edit comes last.  No shell ever sees it.
#pragma once

#include <string>
#include <vector>

namespace zorlan {

// The words, program name first; empty when the setting names no program.
std::vector<std::string> editor_words(const char* command, const char* file);

}  // namespace zorlan
