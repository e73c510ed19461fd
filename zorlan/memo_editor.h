// メモ (SHIFT+f·2): the current entry's memo in the editor.  The memo record's archive is
// unpacked into the memo work file, the editor command runs on it with the real terminal
// while the pop-up window hides the main screen, and the text is packed and stored again
// under the entry's name.  A memo that packs beyond what a memo record holds sends the user
// back into the editor on the same text.  The editor reads and writes the locale's codeset
// (memo/memo_editor_text.h); the book keeps Shift-JIS.
//
// A memo already stored is never lost on the way: when the memo cannot be unpacked, packed,
// given a private work file or taken back from the editor's codeset, the stored memo stays
// as it was and the message line says why.
#pragma once

namespace zorlan {

// 0 (also after a cancel or a refusal), or -1 on a database error.
int edit_memo();

}  // namespace zorlan
