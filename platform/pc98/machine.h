// The PC-98 as a program finds it at power-on: text VRAM blank, the graphics library at its
// start (mode, pages, palette, colours), the input method closed and off.
#pragma once

namespace platform {

void reset_machine();

}  // namespace platform
