// The main menu: a poll of the keyboard that shows the key bar of the SHIFT key, hands
// each command key to its operation and, when no command comes for the idle time, runs
// the screen-saver program.  Between passes it sleeps until a key, a signal or the next
// thing due (the idle time, midnight, the end of a SHIFT display).
#pragma once

#include <cstdint>

namespace zorlan {

// 0 when the user ended the program (ESC or f·1), -1 when an operation failed.
int run_main_menu();

// 0; -1 when the book cannot be shown again afterwards (the failure is noted).
int run_screen_saver();

// The time of day in seconds since midnight.
std::int32_t seconds_since_midnight();

}  // namespace zorlan
