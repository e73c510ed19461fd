// The list screen: 15 names a page on the pop-up window, with telephone and fax, turned
// page by page (consecutive pages share one row), and a row choice that leads into search,
// delete or update.  With the selection form the user first types the selection condition.
#pragma once

namespace zorlan {

// Results of list_entries besides 0 (left the list) and -1 (database error).
constexpr int kListSearch = 3, kListDelete = 4, kListUpdate = 5;

// with_selection: 0 一覧, 1 選択.  chosen receives the 24-byte name picked.
int list_entries(int with_selection, char* chosen);

// The row chosen (0-14), kRowCancelled, or -1 on a database error.
constexpr int kRowCancelled = -2;
int choose_row(const char* label);

}  // namespace zorlan
