#include "screen/screen_state.h"

#include "screen/colours.h"
#include "screen/key_bar.h"
#include "screen/popup.h"

namespace zor {

void reset_screen_state() {
    use_colour_set();
    reset_key_bar_labels();
    attach_text_screen_save_areas(nullptr, nullptr);
}

}  // namespace zor
