// Entries of the book as vCard 4.0 cards and CSV rows, UTF-8 both (docs/interchange.md):
//
//   BEGIN:VCARD / VERSION:4.0 / UID:zorlan-<the name's Shift-JIS bytes in hex>
//   FN and N (the whole name as the family name: the book keeps no parts of it)
//   TEL (a telephone number: voice, the default of vCard 4.0), TEL;TYPE=fax
//   ADR:;ADR2;ADR1;;;NO;   NOTE:ETC1\nETC2
//   X-ZORLAN-MARK, X-ZORLAN-GROUP (the classification mark and the group code, when set)
//
// Lines are not folded: abook reads a folded line as cut off (vobject and khard read long
// lines alike), and the longest line of an entry stays under 200 bytes.
//
// CSV: the header NAME,TEL,FAX,NO,ADR1,ADR2,ETC1,ETC2,FLAG,MARK, then a row per entry; a
// field with a comma, a double quote or a line break is quoted (RFC 4180), lines end in
// CR LF.  Values lose the blanks that pad them; FLAG and MARK are empty for a blank.
#pragma once

#include <cstddef>
#include <string>

namespace zor {

// Appends the card of the record (384 bytes); each byte that is no character counts in
// replaced and is written 〓.
void append_vcard(const char* record, std::string& out, std::size_t& replaced);

void append_csv_header(std::string& out);
void append_csv_row(const char* record, std::string& out, std::size_t& replaced);

}  // namespace zor
