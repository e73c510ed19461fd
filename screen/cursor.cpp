#include "screen/cursor.h"

#include "platform/os/console.h"

namespace zor {

void move_cursor(int row, int column) {
    platform::out_printf("\033[%2.2d;%2.2dH", row, column);
}

}  // namespace zor
