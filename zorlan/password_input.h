// Where a screen asks for a password: 15 bytes wide, each typed character echoed as an
// asterisk, in the input style of the input-mode switch.  The password screen and the
// password change read it the same way.
#pragma once

#include "zorlan/run_settings.h"

namespace zorlan {

// Room for a typed password and its terminator.
constexpr int kTypedPasswordBytes = kPasswordBytes + 1;

// Reads a password at the 1-based row and column into typed (NUL-terminated) and returns
// its length, 0 when nothing was typed.  上書: the field editor on an empty field of 15,
// what was typed counting whether the field is left with RETURN or ESC; 書替: the line
// input with a maximum of 15, so at most 14 bytes.  The caller wipes typed after use.
int read_password(int row, int column, char* typed);

}  // namespace zorlan
