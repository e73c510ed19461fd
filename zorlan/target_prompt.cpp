#include "zorlan/target_prompt.h"

#include "platform/pc98/pc98_keys.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/geometry.h"
#include "screen/keyboard_input.h"
#include "screen/main_screen.h"
#include "zorlan/book_writes.h"
#include "zorlan/browse.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

namespace keys = platform::keys;

}  // namespace

int target_prompt(const char* label, TargetEsc esc) {
    RunState& run = run_state();
    clear_message_line();
    for (;;) {
        // Shows the current entry afresh: Back and Next change it.
        show_prompt(label, run.buffers.current_entry, colours().prompt);
        move_cursor(kParkRow, kParkColumn);
        const std::uint16_t key = read_key(nullptr);
        clear_message_line();
        switch (key) {
            case keys::kEsc:
                if (esc == TargetEsc::ignored) break;
                [[fallthrough]];
            case keys::function_key(1):
                blank_prompt_line();
                return kTargetCancel;
            case keys::kReturn:
                blank_prompt_line();
                return kTargetAct;
            case keys::function_key(7):
            case keys::kRollUp:
                if (show_preceding() != 0) return -1;
                break;
            case keys::function_key(8):
            case keys::kRollDown:
                if (show_following() != 0) return -1;
                break;
            default:
                break;
        }
    }
}

bool current_entry_named() {
    return !name_is_blank(run_state().buffers.current_entry);
}

}  // namespace zorlan
