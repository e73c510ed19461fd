// The pop-up window: the main screen's text is saved and an empty frame is shown on
// graphics page 1 while another screen or a child program runs; restore_screen brings the
// main screen back exactly.  Pop-ups do not nest.
#pragma once

#include <cstdint>

namespace zor {

// The two 4096-byte save areas (characters, attributes) that start-up allocates; until they
// are attached copy_text_screen does nothing.
void attach_text_screen_save_areas(std::uint8_t* characters, std::uint8_t* attributes);

// 0: text VRAM into the save areas; 1: the save areas back into text VRAM.
void copy_text_screen(int direction);

void open_popup();
void restore_screen();

}  // namespace zor
