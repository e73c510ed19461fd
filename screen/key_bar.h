// The key bar on row 25: four sets of ten 4-byte labels, stored one after the other.
// Set 0 is the main menu, 1 the list screen, 2 the main menu with SHIFT, 3 the password
// screen.  Labels that show a switch are rewritten while the program runs.
#pragma once

namespace zor {

constexpr int kKeyBarMainMenu = 0;
constexpr int kKeyBarList = 1;
constexpr int kKeyBarShift = 2;
constexpr int kKeyBarPassword = 3;

constexpr int kKeyBarTableBytes = 160;

// The label table as the program runs (40 bytes a set, 4 a label; a terminator follows).
extern char key_bar_labels[kKeyBarTableBytes + 1];

// Puts the 4 bytes of label into the slot of f·key (1-10) in the given set.
void set_key_label(int set, int key, const char* label);

// Back to the labels the program starts with.
void reset_key_bar_labels();

// The ten labels of a set as framed fields of width 4 on row 25.
void draw_key_bar(int set, int colour);

}  // namespace zor
