// The main screen: title and version, the two entry forms (upper rows 4-11, lower ten rows
// further down), the category fields of the upper form, the prompt line (row 23) and the
// message line (row 24).
#pragma once

#include "book/address_record.h"

namespace zor {

// A text field of the entry form: its place in the address record and on the upper form.
struct FormField {
    RecordField field;
    int row, column;
};

// The eight text fields in record order: name, telephone, fax, postal code, address lines
// 1 and 2, remarks lines 1 and 2.
constexpr int kFormTextFields = address_record::kTextFieldCount;
extern const FormField kFormTextField[kFormTextFields];

// The one-byte fields of the upper form: the classification mark and the group code.
constexpr int kCategoryRow = 7;
constexpr int kMarkColumn = 48, kGroupColumn = 63;

// The whole main screen without entries: the frame (with the spare page cleared when
// asked), title and labels, key bar 0, both forms, the prompt line's boxes, the category
// boxes and the message line, all empty.  At start-up and after the screen saver.
void draw_main_screen(bool clear_spare_page);

// Title and version; unless title_only, the labels of both forms in label_colour.
void draw_title_and_labels(bool title_only, int label_colour);

// 0 both forms, 1 the upper, 2 the lower: the eight field boxes drawn empty.
void blank_entry_forms(int which);

// Form 0 upper, 1 lower: the eight text fields of record as framed fields.
void show_entry(int form, const char* record);

// Mode 0: both category labels; mode 1: empty boxes in colour; mode 2: the classification
// label and mark (the current entry's) in colour.
void draw_category_labels(int mode, int colour, char mark = ' ');

// The prompt line's label box (12) and input box (24), empty.
void blank_prompt_line();

// label at row 23, column 12, and the 24 bytes of text two columns after it, both framed.
void show_prompt(const char* label, const char* text, int colour);

// 60 blanks in the message colour, framed.
void clear_message_line();
// A refusal or "not found", plain in the message colour.
void show_message(const char* text);
// A notice, framed, padded to the message line's width.
void show_notice(const char* text, int colour);

}  // namespace zor
