// The text an editor works on for the system (a memo), between the book's Shift-JIS and the
// codeset of the locale the editor runs under.  A Shift-JIS locale gets the bytes as they
// are, both ways.  Any other gets the text in its codeset and gives it back in it; a text
// that comes back in Shift-JIS instead (an editor told to write it so) is taken as it is.
// A text stored earlier in UTF-8 (by a version that took the editor's bytes unconverted)
// goes to a UTF-8 editor as it is, so that it is shown and comes back in Shift-JIS.
#pragma once

#include <string>
#include <string_view>

namespace platform::editor_text {

// The stored text as an editor under the locale reads it.  A byte that is no character of
// code page 932 becomes "〓" for an editor in UTF-8, which could not show it.
std::string for_editor(std::string_view stored);

enum class Taken {
    taken,         // sjis holds the text
    not_readable,  // neither the locale's codeset nor Shift-JIS
    no_sjis_form,  // in the locale's codeset, but with a character Shift-JIS has not
};

// The editor's text in Shift-JIS, as the book keeps it.
Taken from_editor(std::string_view edited, std::string& sjis);

}  // namespace platform::editor_text
