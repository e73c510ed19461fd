// A screen like zorlan's main screen, drawn straight into text VRAM and the graphics
// page: the frame, twenty field boxes with Japanese and ASCII text, and the key bar.
#pragma once

namespace bench {

void draw_main_screen();
// One key-bar box drawn again, as the main menu does on every pass.
void draw_key_bar_box(int index);

}  // namespace bench
