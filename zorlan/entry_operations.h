// The operations that change the book from the main screen: 登録 (f·2), 更新 (f·5) and 削除
// (f·4), the last two also after a row chosen on the list screen.  Each puts what it
// stored or deleted on the disk before its notice says so.
#pragma once

namespace zorlan {

// A new entry from the form: its name first (refused when the book holds it already,
// hidden entries included), then the other fields.  0, or a positive value when storing
// failed (the message line says so; the run goes on).
int register_entry();

// The current entry (picked at the target prompt) changed through the form, its name too:
// a new name is stored first and the old one deleted after.  0, or -1 on a database error.
int update_entry();

// The current entry (picked at the target prompt) deleted from the address database; its
// memo stays.  0, or -1 on a database error.
int delete_entry();

}  // namespace zorlan
