// The entry form as an input form: edit_entry_form fills the work record field by field
// at the places of the upper form, in the input style of the input-mode switch (上書 edits
// the old value in place, 書替 reads a fresh value with the line input); the old values
// come from the current entry.  A field left as it was (ESC in 上書, an empty line in 書替)
// keeps the old value.
#pragma once

namespace zorlan {

enum class FormMode {
    registration,  // the name was asked before; mark and group code asked
    update,        // name and mark asked; the group code stays
    condition,     // the list screen's selection form: the eight text fields only
};

// In update mode a new name that another entry of the book already has is refused with
// "同一氏名が登録済みです。" and asked again, as registration refuses it, so that the store
// of the update cannot overwrite that entry.  0, or negative when that lookup met a
// database error (the form stops there).  A new name of blanks only keeps the old one (the
// field shows it again), as if the name had not been touched.
int edit_entry_form(FormMode mode);

// The name alone, into the work record (the first field of the form; registration asks it
// before the form).
void read_entry_name();

}  // namespace zorlan
