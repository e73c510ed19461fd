// The password change (パスワード変更, SHIFT+f·9): one typed password replaces every active
// password of the run; the user group follows from the password table.
#pragma once

namespace zorlan {

// 0.
int change_password();

}  // namespace zorlan
