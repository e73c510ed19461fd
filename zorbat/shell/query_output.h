// What zorbat --query writes for the entries it found, in UTF-8 (the console puts it into
// the locale's codeset):
//
//   mutt   a first line (the count), then "address<TAB>name<TAB>extra" for each e-mail
//          address, extra being the address's TYPE (home, work ...): what the
//          query_command of mutt and neomutt reads
//   tsv    the same lines without the first one: aerc's address-book-cmd, alot's
//          shellcommand
//   phone  "name<TAB>number<TAB>kind" for each number: the entry's telephone (voice) and
//          fax numbers, then the card's further numbers with their TYPE
//   json   one object a line for each entry: every field, the reading, the e-mail
//          addresses and every property of its card (JSON Lines, as jq reads them); where
//          the console does not speak UTF-8, every character beyond ASCII is written as
//          \uXXXX, so that the JSON stays UTF-8 (ASCII) in any locale
//
// A TAB, a line end or another control byte inside a value becomes a blank: it would
// break the line apart.
#pragma once

#include <string>
#include <string_view>

#include "zorbat/shell/shell_book.h"

namespace zorbat {

enum class QueryFormat { mutt, tsv, phone, json };

// false when name names no format.
bool query_format_named(std::string_view name, QueryFormat& format);

// Appends the lines of the entry; an entry without e-mail addresses (mutt, tsv) or numbers
// (phone) gives none.  ascii_json: \uXXXX for every character beyond ASCII.  The number of
// lines appended.
int append_query_lines(QueryFormat format, const ShellEntry& entry, std::string& out,
                       bool ascii_json);

// The classification mark or the group code as text: "" for a blank, the byte as a
// character, 0xNN for a byte that is none (as the interchange writes them).
std::string code_text(char code);

// A value as a line may hold it: control bytes as blanks.
std::string plain(std::string_view utf8);

// A JSON string literal of the UTF-8 text, quotes included.
void append_json_string(std::string& out, std::string_view utf8, bool ascii);

}  // namespace zorbat
