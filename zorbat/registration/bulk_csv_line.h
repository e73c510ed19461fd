// One CSV line of bulk registration into an address record.
//
// Columns are separated by commas outside double quotes and numbered from 0; columns 1 to
// 9 fill the record, column 0 (a serial number, say) and columns from 10 on are ignored.
// A double quote met in column 0 moves to column 1 at once, so a line that starts with a
// quoted field has the name first.  In a field the first quote opens, the second closes;
// a quote right after a closing one is a doubled quote (one quote character, and the
// quoted part goes on); a quote after other characters behind a closing one is an error.
// Blanks at the end of the line are the sort's padding, not data.
#pragma once

namespace zorbat {

struct BulkCsvLineResult {
    bool name_seen = false;  // the name column gave at least one character
    bool quote_error = false;
};

// record and key are blank already; the line ends at its "\n" or NUL.
BulkCsvLineResult parse_bulk_csv_line(const char* line, char* record, char* key);

}  // namespace zorbat
