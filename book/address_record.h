// The address record: 384 bytes per entry of the address database, fixed Shift-JIS text
// fields padded with half-width spaces (not NUL-terminated), a classification mark and a
// group code.  NAME is the key of the entry in both databases.  A new record starts as 384
// spaces, so reserved bytes and unset fields are spaces.
//
// decode and encode are the record's one codec: its fields as text and back.
#pragma once

#include <string_view>

#include "book/record_field.h"

namespace zor::address_record {

inline constexpr int kLength = 384;
inline constexpr char kFill = ' ';

// The text fields, named as the macro text output names them.
inline constexpr RecordField NAME{0, 24};
inline constexpr RecordField TEL{24, 16};
inline constexpr RecordField FAX{40, 16};
inline constexpr RecordField NO{56, 16};
inline constexpr RecordField ADR1{72, 60};
inline constexpr RecordField ADR2{132, 60};
inline constexpr RecordField ETC1{192, 60};
inline constexpr RecordField ETC2{252, 60};
inline constexpr RecordField kReserved1{312, 25};  // spaces
// kMarked: hidden while the frequently-used/all switch shows the frequently used entries
// only; "0" or a space: not marked.
inline constexpr RecordField kClassificationMark{337, 1};
inline constexpr RecordField kReserved2{338, 45};  // spaces
// kOpenToAll: the entry is shown to every run; any other byte: only to runs whose user
// group is that byte.
inline constexpr RecordField kGroupCode{383, 1};

inline constexpr char kMarked = '1';
inline constexpr char kNotMarked = '0';
inline constexpr char kOpenToAll = ' ';

// The eight text fields in record order.
inline constexpr int kTextFieldCount = 8;
inline constexpr RecordField kTextFields[kTextFieldCount] = {NAME, TEL,  FAX,  NO,
                                                             ADR1, ADR2, ETC1, ETC2};

static_assert(ETC2.end() == kReserved1.offset && kReserved1.end() == kClassificationMark.offset &&
              kReserved2.end() == kGroupCode.offset && kGroupCode.end() == kLength);

// An entry's fields as the record holds them, without the spaces that pad the text fields.
// The views of a decoded entry point into its record.
struct Entry {
    std::string_view text[kTextFieldCount];  // NAME to ETC2, in record order
    char mark = kFill;                       // kClassificationMark
    char group = kOpenToAll;                 // kGroupCode
};

Entry decode(const char* record);
// The record (kLength bytes) of the entry: spaces, each text field cut to its width (as
// bytes: a caller that may pass a longer text cuts it at a character first), the mark and
// the group code.
void encode(const Entry& entry, char* record);

}  // namespace zor::address_record
