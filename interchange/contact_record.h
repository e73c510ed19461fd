// A contact read from another address book (contact.h) as an address record, and back:
// the mapping of docs/interchange.md.
//
//   NAME   FN; else N: family and given name (in that order when they hold Japanese, given
//          first otherwise); else ORG
//   TEL    the first number that is no fax, one marked preferred before the others
//   FAX    the first fax number
//   NO     the postal code of the first address (a preferred one first)
//   ADR1   its region, locality and street run together for a Japanese address; its street
//          otherwise
//   ADR2   its extended address (and PO box, and a country other than Japan; for an
//          address in Latin letters also its locality and region)
//   ETC1   the first remark line, ETC2 the others run together with blanks; the remark
//          lines are the reading of the name (SORT-STRING, X-PHONETIC-*, SOUND;X-IRMC-N),
//          the lines of the notes, then the second address
//   FLAG   group code and MARK classification mark: only as our own layouts give them
//
// A field a contact gives as it is (Direct) replaces what the parts would make.  Values go
// to Shift-JIS with "〓" for a character that has none, line breaks and NUL bytes become
// blanks, and a value longer than its field is cut after its last whole character.
#pragma once

#include <cstddef>
#include <string>

#include "interchange/contact.h"

namespace zor {

// The fields of an entry that a contact fills, in the order of Direct.
inline constexpr int kContactFields = static_cast<int>(Direct::kCount);

struct RecordReport {
    unsigned cut = 0;          // bit f: field f (Direct order) was cut to fit
    std::size_t replaced = 0;  // characters that became 〓
};

// Fills record (384 bytes) from the contact: a record of blanks with the fields in their
// places.  False (the record undefined) when the contact gives no name.
bool record_of(const Contact& contact, char* record, RecordReport& report);

// The record field's name as docs and reports give it (NAME ... MARK).
const char* contact_field_name(int field);

// The values of a record's fields in UTF-8, without the blanks that pad them, for the
// export: values[f] for field f in Direct order.  FLAG and MARK are empty for a blank; a
// byte of them that is no character is written 0xNN, which record_of reads back.  Each
// byte that is no character of code page 932 becomes 〓, counted in replaced.
void values_of(const char* record, std::string (&values)[kContactFields], std::size_t& replaced);
// The value of FLAG or MARK, as values_of gives it, of the field's one byte.
std::string one_byte_value(char byte);

}  // namespace zor
