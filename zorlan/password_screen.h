// The password screen (パスワード更新画面, SHIFT+f·3 "Pass", offered only with -s): the 15
// entries of the password table, each a group code and a masked password.  Entries whose
// password the run has not given are locked; the open ones can be given a group code and
// a password, or freed.  The table is written back whole when the screen is left.
#pragma once

namespace zorlan {

// 0, or -1 when the record file cannot be opened, read, written or flushed.
int edit_password_table();

}  // namespace zorlan
