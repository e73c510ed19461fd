#include "zorlan/password_change.h"

#include <cstring>

#include "book/password_table.h"
#include "platform/os/secrets.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/main_screen.h"
#include "screen/popup.h"
#include "zorlan/password_input.h"
#include "zorlan/run_state.h"
#include "zorlan/user_groups.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr const char* kLabel = "パスワード変更";
constexpr int kRow = 10, kLabelColumn = 24, kLabelWidth = 14;
constexpr int kInputColumn = 40;

constexpr char kBlanks[] = "               ";
static_assert(sizeof kBlanks - 1 == kPasswordBytes);

}  // namespace

int change_password() {
    RunState& run = run_state();
    const ColourSet& c = colours();
    open_popup();
    draw_title_and_labels(true, c.label);
    clear_message_line();

    std::memset(run.settings.active_passwords, ' ', sizeof run.settings.active_passwords);
    run.settings.password_count = 0;

    draw_field(kRow, kLabelColumn, kLabel, kLabelWidth, c.label);
    draw_field(kRow, kInputColumn, kBlanks, kPasswordBytes, c.label);
    char typed[kTypedPasswordBytes];
    const int n = read_password(kRow, kInputColumn, typed);
    clear_message_line();
    // An empty input gives the empty password, which opens only a group stored with one.
    store_password(run.settings.active_passwords + password_table::kEntryPassword.offset, typed,
                   static_cast<std::size_t>(n));
    platform::wipe(typed, sizeof typed);
    run.settings.password_count = 1;

    load_user_groups();
    restore_screen();
    return 0;
}

}  // namespace zorlan
