#include "zorlan/password_input.h"

#include <cstring>

#include "platform/os/secrets.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/field_editor.h"
#include "screen/line_input.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

int read_password(int row, int column, char* typed) {
    RunState& run = run_state();
    std::memset(typed, 0, kTypedPasswordBytes);
    if (run.settings.input_mode == kOverwrite) {
        // The field starts empty (zero bytes): what was typed is what stands before the
        // first byte left untouched.
        edit_field(row, column, typed, kPasswordBytes, colours().input, true);
    } else {
        move_cursor(row, column);
        read_line(typed, kPasswordBytes, true);
    }
    const void* end = std::memchr(typed, '\0', kPasswordBytes);
    return end != nullptr ? static_cast<int>(static_cast<const char*>(end) - typed)
                          : kPasswordBytes;
}

}  // namespace zorlan
