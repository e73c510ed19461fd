#include "zorlan/password_screen.h"

#include <cstring>

#include "book/password_table.h"
#include "db/block.h"
#include "platform/os/file_system.h"
#include "platform/os/secrets.h"
#include "platform/pc98/pc98_keys.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/field_editor.h"
#include "screen/frame.h"
#include "screen/geometry.h"
#include "screen/key_bar.h"
#include "screen/keyboard_input.h"
#include "screen/line_input.h"
#include "screen/main_screen.h"
#include "screen/popup.h"
#include "zorlan/messages.h"
#include "zorlan/password_input.h"
#include "zorlan/run_state.h"
#include "zorlan/user_groups.h"

namespace zorlan {

using namespace zor;

namespace {

namespace keys = platform::keys;
namespace pt = password_table;

constexpr const char* kScreenTitle = "パスワード更新画面";
constexpr int kScreenTitleWidth = 18;
constexpr const char* kFlagHeading = "Flag";
constexpr const char* kPasswordHeading = "Ｐａｓｓｗｅｄ ";
constexpr int kHeadingRow = 5, kFlagHeadingColumn = 26, kPasswordHeadingColumn = 35;
constexpr int kFlagHeadingWidth = 4, kPasswordHeadingWidth = 15;

constexpr int kFirstRow = 6;  // the row of entry 0
constexpr int kGroupColumn = 28, kGroupWidth = 1;
constexpr int kPasswordColumn = 35;

// A locked entry shows the first 15 of these; an open one an empty cell.
constexpr char kLockedMask[] = "**********************";
constexpr char kBlanks[] = "               ";
static_assert(sizeof kLockedMask - 1 >= kPasswordBytes && sizeof kBlanks - 1 == kPasswordBytes);

constexpr int kNothingTyped = -1;

// One opening of the screen: the table as it will be written back, and which entries the
// run may not touch (computed when the screen opens).
struct Screen {
    char table[pt::kLength];
    bool locked[pt::kEntries];
};

char* group_code(Screen& s, int i) {
    return pt::entry(s.table, i) + pt::kEntryGroupCode.offset;
}
char* stored_password(Screen& s, int i) {
    return pt::entry(s.table, i) + pt::kEntryPassword.offset;
}

void start_new_table(Screen& s) {
    pt::Table blank;  // every entry free, with a blank password
    for (pt::Entry& e : blank.entries)
        store_password(e.stored.data(), "", 0);
    pt::encode(blank, s.table);
}

// Locked: the entry has a group code and none of the active passwords in use is its own.
void compute_edit_marks(Screen& s) {
    RunState& run = run_state();
    const int in_use =
        run.settings.password_count < kMatchedSlots ? run.settings.password_count : kMatchedSlots;
    for (int i = 0; i < pt::kEntries; ++i) {
        bool matched = false;
        for (int slot = 0; slot < in_use && !matched; ++slot) {
            const char* active = run.settings.active_passwords + kPasswordSlotBytes * slot +
                                 pt::kEntryPassword.offset;
            matched = std::memcmp(active, stored_password(s, i), kPasswordBytes) == 0;
        }
        s.locked[i] = *group_code(s, i) != pt::kFreeEntry && !matched;
    }
}

// Stored passwords are never shown.
void draw_table(Screen& s) {
    const int colour = colours().field;
    for (int i = 0; i < pt::kEntries; ++i) {
        draw_field(kFirstRow + i, kGroupColumn, group_code(s, i), kGroupWidth, colour);
        draw_field(kFirstRow + i, kPasswordColumn, s.locked[i] ? kLockedMask : kBlanks,
                   kPasswordBytes, colour);
    }
}

void draw_screen(Screen& s) {
    const ColourSet& c = colours();
    draw_field(kTitleRow, kTitleColumn, kScreenTitle, kScreenTitleWidth, c.field);
    draw_field(kVersionRow, kVersionColumn, kVersion, kVersionWidth, c.heading);
    draw_field(kHeadingRow, kFlagHeadingColumn, kFlagHeading, kFlagHeadingWidth, c.label);
    draw_field(kHeadingRow, kPasswordHeadingColumn, kPasswordHeading, kPasswordHeadingWidth,
               c.label);
    draw_table(s);
    clear_message_line();
}

void highlight(int i, bool on) {
    highlight_field(kFirstRow + i, kGroupColumn, kGroupWidth, on);
    highlight_field(kFirstRow + i, kPasswordColumn, kPasswordBytes, on);
}

// The nearest open entry from i in direction step (not i itself), or -1.
int nearest_open(const Screen& s, int i, int step) {
    for (int j = i + step; j >= 0 && j < pt::kEntries; j += step) {
        if (!s.locked[j]) return j;
    }
    return -1;
}

void move_cursor_bar(const Screen& s, int& cursor, int step) {
    const int next = nearest_open(s, cursor, step);
    highlight(cursor, false);
    if (next >= 0) cursor = next;
    highlight(cursor, true);
}

// The byte typed as the group code of the entry on row, or kNothingTyped.
int read_group_code(int row) {
    RunState& run = run_state();
    char typed[2] = {};
    if (run.settings.input_mode == kOverwrite) {
        // Either way out of the field takes what was typed.
        edit_field(row, kGroupColumn, typed, kGroupWidth, colours().input, false);
    } else {
        // The line input takes one byte fewer than its maximum.
        char line[3] = {};
        move_cursor(row, kGroupColumn);
        read_line(line, 2, false);
        typed[0] = line[0];
    }
    return typed[0] == '\0' ? kNothingTyped : static_cast<unsigned char>(typed[0]);
}

bool group_taken(Screen& s, int i, char code) {
    for (int j = 0; j < pt::kEntries; ++j) {
        if (j != i && *group_code(s, j) == code) return true;
    }
    return false;
}

// True when the stored password of another entry begins with the n typed bytes.  Both are
// compared scrambled: scrambling goes byte by byte, so equal beginnings stay equal.
bool password_taken(Screen& s, int i, const char* typed, int n) {
    char scrambled[kPasswordBytes];
    store_password(scrambled, typed, static_cast<std::size_t>(n));
    bool taken = false;
    for (int j = 0; j < pt::kEntries && !taken; ++j) {
        taken = j != i &&
                std::memcmp(stored_password(s, j), scrambled, static_cast<std::size_t>(n)) == 0;
    }
    platform::wipe(scrambled, sizeof scrambled);
    return taken;
}

// A refusal: the table again, and the message on a cleared line (the group code's message
// is longer than the password's, and would show through behind it).
void refuse(Screen& s, const char* message) {
    draw_table(s);
    clear_message_line();
    show_message(message);
}

void edit_entry(Screen& s, int i) {
    const int row = kFirstRow + i;
    char* code = group_code(s, i);
    for (;;) {
        const int typed = read_group_code(row);
        if (typed == kNothingTyped) break;
        if (typed == ' ') {
            *code = pt::kFreeEntry;
            break;
        }
        if (!group_taken(s, i, static_cast<char>(typed))) {
            *code = static_cast<char>(typed);
            break;
        }
        refuse(s, kMsgGroupTaken);
    }
    if (*code == pt::kFreeEntry) {
        store_password(stored_password(s, i), "", 0);
        return;
    }
    for (;;) {
        char typed[kTypedPasswordBytes];
        const int n = read_password(row, kPasswordColumn, typed);
        const bool taken = n > 0 && password_taken(s, i, typed, n);
        if (n > 0 && !taken)
            store_password(stored_password(s, i), typed, static_cast<std::size_t>(n));
        platform::wipe(typed, sizeof typed);
        if (!taken) return;
        refuse(s, kMsgPasswordTaken);
    }
}

// The table back into slot 1 and onto the disk before the screen closes; 0 or -1.
int write_table(int handle, const Screen& s) {
    if (write_block(platform::file_system(), handle, pt::kSlot, s.table, pt::kLength) !=
        pt::kLength)
        return -1;
    return sync_file(platform::file_system(), handle);
}

int run_screen(int handle, Screen& s) {
    compute_edit_marks(s);
    draw_screen(s);
    int cursor = nearest_open(s, -1, 1);
    if (cursor < 0) cursor = pt::kEntries - 1;
    highlight(cursor, true);
    for (;;) {
        move_cursor(kParkRow, kParkColumn);
        const std::uint16_t key = read_key(nullptr);
        clear_message_line();
        switch (key) {
            case keys::kEsc:
            case keys::function_key(1):
                return write_table(handle, s);
            case keys::kReturn:
                if (!s.locked[cursor]) edit_entry(s, cursor);
                highlight(cursor, true);  // the entry's fields were drawn afresh
                break;
            case keys::kRollUp:
            case keys::kUp:
            case keys::function_key(7):
                move_cursor_bar(s, cursor, -1);
                break;
            case keys::kRollDown:
            case keys::kDown:
            case keys::function_key(8):
                move_cursor_bar(s, cursor, 1);
                break;
            default:
                break;
        }
    }
}

}  // namespace

int edit_password_table() {
    clear_message_line();
    open_popup();
    draw_key_bar(kKeyBarPassword, colours().key_bar);

    Screen s;
    bool valid = false;
    const int handle = open_password_table(s.table, &valid);
    if (handle < 0) return -1;
    if (!valid) start_new_table(s);

    const int r = run_screen(handle, s);
    platform::wipe(s.table, sizeof s.table);
    close_file(platform::file_system(), handle);
    if (r < 0) return -1;
    load_user_groups();
    restore_screen();
    return 0;
}

}  // namespace zorlan
