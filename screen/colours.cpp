#include "screen/colours.h"

namespace zor {

const ColourSet kColourSet = {
    .label = 3,
    .field = 2,
    .heading = 6,
    .key_bar = 6,
    .message = 4,
    .prompt = 6,
    .list_prompt = 5,
    .input = 7,
    .highlight = 4,
    .box_fill = 2,
    .box_light_edge = 7,
    .box_dark_edge = 0,
    .box_offset = 1,
    .background = 0x040404,
    .border = 0x060606,
    .edge_while_drawing = 0x080808,
    .edge = 0x0A0A0A,
    .monochrome = false,
};

const ColourSet kMonochromeSet = {
    .label = 7,
    .field = 7,
    .heading = 7,
    .key_bar = 7,
    .message = 7,
    .prompt = 7,
    .list_prompt = 7,
    .input = 7,
    .highlight = 7,
    .box_fill = 0,
    .box_light_edge = 7,
    .box_dark_edge = 7,
    .box_offset = 0,
    .background = 0x000000,
    .border = 0x000000,
    .edge_while_drawing = 0x000000,
    .edge = 0x0F0F0F,
    .monochrome = true,
};

namespace {
ColourSet in_force = kColourSet;
}

const ColourSet& colours() {
    return in_force;
}
void use_monochrome_set() {
    in_force = kMonochromeSet;
}
void use_colour_set() {
    in_force = kColourSet;
}

}  // namespace zor
