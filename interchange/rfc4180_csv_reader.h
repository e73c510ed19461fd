// Reading CSV files of other address books into contacts.  The file is UTF-8 (a byte-order
// mark allowed) or Shift-JIS, told apart by whether it is valid UTF-8, unless a codeset is
// given.  Fields follow RFC 4180: separated by commas, a quoted field may hold commas,
// doubled quotes and line breaks; a quote inside an unquoted field is a character of it.
//
// The first row names the columns.  Recognised are our own layout (NAME TEL FAX NO ADR1
// ADR2 ETC1 ETC2 FLAG MARK, as zorbat --export csv writes it), the CSV of Outlook (also
// Google Contacts' "Outlook CSV"), of Google Contacts ("Google CSV": Phone 1 - Value ...)
// and of Thunderbird; docs/interchange.md lists the columns.  A file without a header row
// whose first row has the nine columns of macros/csv.mac is read in that layout.  Any
// other file needs the columns named (--columns): record fields and a few parts (FAMILY,
// GIVEN, YOMI, NOTE) in column order, "-" or nothing for a column to leave out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interchange/contact.h"

namespace zor {

struct CsvLayout {
    std::string codeset;               // "" : UTF-8 when the file is valid UTF-8, else CP932
    std::vector<std::string> columns;  // --columns, split at commas; empty: from the header
    bool header = true;                // with --columns: the first row names the columns
};

// Reads every row after the header into sink.  0, or -1 when the columns cannot be told
// (error: the Shift-JIS text to show): no header row that names a column of a name, or a
// name in layout.columns that is none of kColumnNames.
int read_rfc4180_csv(std::string_view text, const CsvLayout& layout, ContactSink& sink,
                     std::string& error);

}  // namespace zor
