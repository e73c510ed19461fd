#include "zorlan/main_menu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/process.h"
#include "platform/pc98/pc98_keys.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/fep.h"
#include "screen/frame.h"
#include "screen/geometry.h"
#include "screen/key_bar.h"
#include "screen/keyboard_input.h"
#include "screen/main_screen.h"
#include "zorlan/browse.h"
#include "zorlan/entry_operations.h"
#include "zorlan/external_tool.h"
#include "zorlan/list_screen.h"
#include "zorlan/memo_editor.h"
#include "zorlan/password_change.h"
#include "zorlan/password_screen.h"
#include "zorlan/run_state.h"
#include "zorlan/text_output.h"

namespace zorlan {

using namespace zor;

namespace {

namespace keys = platform::keys;

constexpr std::uint8_t kShiftAlone = keys::kShift;

// The key bar for a shift status: the Shift bar while SHIFT alone is down.
int bar_for(std::uint8_t shift) {
    return shift == kShiftAlone ? kKeyBarShift : kKeyBarMainMenu;
}

struct Idle {
    int flag = 0;  // 1 while the idle time is being measured
    std::int32_t start = 0;
};

// 1 when the screen saver ran (and the screen was drawn afresh), 0 when it did not, -1
// when the book could not be shown again.
int idle_check(Idle& idle) {
    RunState& run = run_state();
    const std::int32_t now = seconds_since_midnight();
    if (idle.flag != 1) {
        idle.start = now;
        idle.flag = 1;
    }
    const std::int32_t elapsed = now - idle.start;
    // A negative time has passed midnight.
    if (elapsed >= run.settings.idle_time || elapsed < 0) {
        idle.flag = 0;
        return run_screen_saver() < 0 ? -1 : 1;
    }
    return 0;
}

constexpr std::int32_t kSecondsADay = 24 * 3600;
constexpr std::int32_t kLongestWaitSeconds = INT32_MAX / 1000;

// How long the next poll may sleep before a pass has something to do: until the idle time
// is up or the clock passes midnight (either starts the screen saver).  A pass that starts
// the measurement comes at once; without a screen saver nothing is due.
int poll_wait_ms(const Idle& idle) {
    RunState& run = run_state();
    if (run.settings.screen_saver[0] == '\0') return -1;
    if (idle.flag != 1) return 0;
    const std::int32_t now = seconds_since_midnight();
    std::int32_t wait = idle.start + run.settings.idle_time - now;
    if (run.settings.idle_time > kSecondsADay) wait = kLongestWaitSeconds;
    wait = std::min(wait, kSecondsADay - now);
    // The seconds are whole: a wait of n seconds lands in the second that is due.
    return wait <= 0 ? 0 : static_cast<int>(std::min(wait, kLongestWaitSeconds)) * 1000;
}

// f·10 and SHIFT+f·10; then the entry chosen becomes the current entry.
int list_screen(int list_flag) {
    RunState& run = run_state();
    int r = list_entries(list_flag, run.name_buffer);
    if (r < 0) return r;
    if (search_entries(kSearchName, run.name_buffer) < 0) return -1;
    if (r == kListDelete) return delete_entry();
    if (r == kListUpdate) return update_entry();
    return 0;
}

void flip_frequently_used_all() {
    RunState& run = run_state();
    run.settings.frequently_used_all =
        run.settings.frequently_used_all == kFrequentlyUsed ? kAllEntries : kFrequentlyUsed;
    set_key_label(kKeyBarMainMenu, 9,
                  run.settings.frequently_used_all == kFrequentlyUsed ? "常用" : "全件");
}

void flip_input_mode() {
    RunState& run = run_state();
    run.settings.input_mode = run.settings.input_mode == kRetype ? kOverwrite : kRetype;
    set_key_label(kKeyBarShift, 7, run.settings.input_mode == kRetype ? "書替" : "上書");
}

void flip_input_method() {
    RunState& run = run_state();
    if (run.settings.input_method == kAutomatic) {
        run.settings.input_method = kManual;
        fep_off_plain();
        fep_close();
    } else {
        run.settings.input_method = kAutomatic;
        fep_open();
        fep_set_default();
        fep_off();
    }
    set_key_label(kKeyBarShift, 8, run.settings.input_method == kManual ? "手動" : "自動");
}

// What a command key does before its operation.
enum Steps : unsigned {
    kQuit = 1,          // ends the menu (and the program)
    kRestartIdle = 2,   // the idle time is measured afresh
    kClearMessage = 4,  // the message line is cleared
};
constexpr unsigned kCommandSteps = kRestartIdle | kClearMessage;

struct Command {
    std::uint16_t key;
    unsigned steps;
    int (*run)();  // its result; < 0: it failed.  nullptr: nothing more
};

// The command keys of the main screen and their operations.
const Command kCommands[] = {
    {keys::kEsc, kQuit, nullptr},
    {keys::function_key(1), kQuit, nullptr},
    {keys::function_key(2), kCommandSteps, [] { return register_entry(); }},
    {keys::function_key(3), kCommandSteps, [] { return search_entries(kSearchAsk, nullptr); }},
    {keys::function_key(4), kCommandSteps, [] { return delete_entry(); }},
    {keys::function_key(5), kCommandSteps, [] { return update_entry(); }},
    {keys::function_key(6), kCommandSteps, [] { return write_text_output(); }},
    {keys::function_key(7), kCommandSteps, [] { return show_preceding(); }},
    {keys::kRollUp, kCommandSteps, [] { return show_preceding(); }},
    {keys::function_key(8), kCommandSteps, [] { return show_following(); }},
    {keys::kRollDown, kCommandSteps, [] { return show_following(); }},
    {keys::function_key(9), kRestartIdle,
     [] {
         flip_frequently_used_all();
         clear_message_line();
         return search_entries(kSearchFirst, nullptr);
     }},
    {keys::function_key(10), kCommandSteps, [] { return list_screen(0); }},
    {keys::shift_function_key(2), kCommandSteps, [] { return edit_memo(); }},
    // Pass, only with -s.  A command key even where the screen is not offered: the idle
    // time restarts either way.
    {keys::shift_function_key(3), kRestartIdle,
     [] {
         if (!run_state().settings.password_registration) return 0;
         clear_message_line();
         return edit_password_table();
     }},
    {keys::shift_function_key(4), kCommandSteps, [] { return run_external_tool(kToolMacroFile); }},
    {keys::shift_function_key(5), kCommandSteps,
     [] { return run_external_tool(kToolMacroOutput); }},
    {keys::shift_function_key(6), kCommandSteps,
     [] { return run_external_tool(kToolDefinitionFile); }},
    {keys::shift_function_key(7), 0,
     [] {
         flip_input_mode();
         return 0;
     }},
    {keys::shift_function_key(8), 0,
     [] {
         flip_input_method();
         return 0;
     }},
    {keys::shift_function_key(9), kCommandSteps,
     [] { return change_password(); }},  // パスワード変更
    {keys::shift_function_key(10), kCommandSteps, [] { return list_screen(1); }},
    {keys::kReturn, kRestartIdle, nullptr},
};

const Command* command_of(std::uint16_t key) {
    for (const Command& c : kCommands) {
        if (c.key == key) return &c;
    }
    return nullptr;
}

}  // namespace

std::int32_t seconds_since_midnight() {
    const platform::LocalTime t = platform::clock().now();
    return static_cast<std::int32_t>(t.hour * 3600 + t.minute * 60 + t.second);
}

int run_screen_saver() {
    RunState& run = run_state();
    if (run.settings.screen_saver[0] == '\0') return 0;
    set_screen_mode(0);
    const std::vector<std::string> argv = {run.settings.screen_saver};
    platform::processes().spawn(run.settings.screen_saver, argv, platform::Search::path);
    set_screen_mode(4);
    draw_main_screen(true);
    // A book that cannot be shown again is not left looking empty.
    return search_entries(kSearchFirst, nullptr) < 0 ? -1 : 0;
}

int run_main_menu() {
    Idle idle;
    idle.start = seconds_since_midnight();
    flush_keyboard();
    // The bar is drawn on every pass that could have changed it: a pass without a key and
    // with the same SHIFT state would draw the same cells again.
    int bar_shown = -1;
    for (;;) {
        move_cursor(kParkRow, kParkColumn);
        unsigned char character = 0;
        std::uint8_t shift = 0;
        allow_poll_wait(poll_wait_ms(idle));
        const std::uint16_t key = poll_key(&character, &shift);
        const int bar = bar_for(shift);
        if (bar != bar_shown) draw_key_bar(bar, colours().key_bar);
        bar_shown = bar;
        bool redraw_bar = key != 0;

        int r = 0;
        if (const Command* command = command_of(key)) {
            if (command->steps & kQuit) return 0;
            if (command->steps & kRestartIdle) idle.flag = 0;
            if (command->steps & kClearMessage) clear_message_line();
            if (command->run != nullptr) r = command->run();
        } else {
            r = idle_check(idle);
            if (r > 0) redraw_bar = true;
        }
        if (r < 0) return -1;
        // A command may have flipped a label or drawn over the bar.  The terminal shows a
        // frame at the next poll, which may wait a while for a key: the bar goes up now,
        // with the command's result, not a pass later.  It is the bar of SHIFT as it stands
        // now: SHIFT may have been let go while the command ran (an editor had the
        // keyboard), and nothing would wake the poll to say so.
        if (redraw_bar) {
            bar_shown = bar_for(shift_status());
            draw_key_bar(bar_shown, colours().key_bar);
        }
    }
}

}  // namespace zorlan
