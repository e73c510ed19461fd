// 出力 (f·6): the current entry as text.  Each line of the template ADDRESS.DEF in the
// program directory ("!" lines are comments) is appended to ADDRESS.TXT in the work
// directory with its placeholders filled from the entry, and the entry's memo after a line
// that holds "$MEMO".
#pragma once

namespace zorlan {

// 0 (also after a cancel, or when the entry is gone), the bytes of the last memo archive
// written for unpacking, or -1 when the entry cannot be read, a file cannot be opened or a
// memo archive cannot be written.
int write_text_output();

}  // namespace zorlan
