// What the screen code keeps between calls: the colour set in force, the key-bar labels and
// the text-screen save areas.  reset_screen_state() puts them back as at program start.
#pragma once

namespace zor {

void reset_screen_state();

}  // namespace zor
