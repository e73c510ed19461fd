// Cursor placement: the console cursor is placed with the escape sequence ESC [ r ; c H
// (two digits each), which the console turns into a cursor position.
#pragma once

namespace zor {

// 1-based row and column.
void move_cursor(int row, int column);

}  // namespace zor
