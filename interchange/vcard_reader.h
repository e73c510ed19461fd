// Reading vCard files (2.1, 3.0 and 4.0) into contacts: lines folded with a blank or a TAB
// are joined, quoted-printable values (with their soft line breaks) decoded, each value
// converted from the charset it declares (CHARSET=, as 2.1 cards of Japanese phones do) or
// from the file's default, and the escapes \n \, \; \\ undone.  A file may hold any number
// of cards; group prefixes (item1.TEL) are read past; photos, e-mail and every property the
// entry has no place for are skipped.  A card that cannot be read (no END:VCARD, a line
// without a colon, a charset iconv does not know) is handed to the sink as bad, with the
// line of the fault, and the reading goes on with the next card.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interchange/contact.h"

namespace zor {

// Whether text (after a byte-order mark and blank lines) begins with BEGIN:VCARD.
bool looks_like_vcard(std::string_view text);

// default_codeset: the charset of values that declare none, as foreign_text::charset_named
// gives it ("UTF-8" unless the user says otherwise).  A value that is not UTF-8 where UTF-8
// is the default but is valid Shift-JIS is read as Shift-JIS: phones write such cards.
// lines_before: the lines of the file before text, when text is one of its pieces.
void read_vcards(std::string_view text, const std::string& default_codeset, ContactSink& sink,
                 long lines_before = 0);

// The text cut into at most `most` pieces of about equal size, each after the first
// beginning with a BEGIN:VCARD line of its own: pieces that read_vcards reads one by one
// (each after the lines before it) as it reads the whole text, so that they can be read at
// the same time.  One piece when there is no such place to cut.
std::vector<std::string_view> vcard_pieces(std::string_view text, int most);

}  // namespace zor
