// The memo work file in the editor's codeset and back.  Unpacked and packed, the memo text
// is the book's Shift-JIS; an editor under a UTF-8 locale reads and writes UTF-8.  So the
// memo editor rewrites the work file in the locale's codeset before the editor runs, and in
// Shift-JIS again before it is packed (the conversion is platform/os/editor_text.h's).
// zorlan's text output and zorbat's $MEMO copy the Shift-JIS text as it is.
#pragma once

#include "memo/memo_archive.h"

namespace zor {

// The text work file rewritten for the editor; false when it could not be read or made
// private again.
bool memo_text_for_editor(MemoWorkFiles& files);

// Results of memo_text_from_editor besides 0 (the work file holds Shift-JIS) and
// kMemoWorkFileRefused.
inline constexpr int kMemoTextNotReadable = -5;  // neither the locale's codeset nor Shift-JIS
inline constexpr int kMemoTextNoSjisForm = -6;   // a character that Shift-JIS has not

// The editor's text work file rewritten in Shift-JIS.  A text that is refused is left as
// the editor wrote it.
int memo_text_from_editor(MemoWorkFiles& files);

}  // namespace zor
