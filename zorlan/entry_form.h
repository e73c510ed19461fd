// The entry form as an input form: edit_entry_form fills the work record field by field
// at the places of the upper form, in the input style of the input-mode switch (上書 edits
// the old value in place, 書替 reads a fresh value with the line input); the old values
// come from the current entry.
#pragma once

namespace zorlan {

enum class FormMode {
    registration,  // the name was asked before; mark and group code asked
    update,        // name and mark asked; the group code stays
    condition,     // the list screen's selection form: the eight text fields only
};

void edit_entry_form(FormMode mode);

}  // namespace zorlan
