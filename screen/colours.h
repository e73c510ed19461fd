// The colour set of the screens: text colours (indices of the attribute table) and
// graphics colours (palette indices), the box offset and the palette values of the frame.
// One set is in force; start-up replaces the colour set by the monochrome set as a whole.
#pragma once

#include "platform/pc98/graphics.h"

namespace zor {

struct ColourSet {
    // Text colours.
    int label;        // field labels, headings, row numbers
    int field;        // title, field contents, list rows
    int heading;      // version text
    int key_bar;      // key-bar labels and the selection notice
    int message;      // message line
    int prompt;       // prompt-line labels
    int list_prompt;  // prompt line of the list screen
    int input;        // the field being edited
    // Graphics colours.
    int highlight;                              // row cursor bar
    int box_fill;                               // box interior; erases the row cursor bar
    int box_light_edge;                         // top and left edge of a box
    int box_dark_edge;                          // bottom and right edge
    int box_offset;                             // vertical offset of the boxes in pixels
    platform::PaletteValue background;          // entries 8 and 0
    platform::PaletteValue border;              // entry 2
    platform::PaletteValue edge_while_drawing;  // entry 7 while the frame's light lines are drawn
    platform::PaletteValue edge;                // final value of entry 7
    bool monochrome;                            // no box interiors and no light lines on the frame
};

extern const ColourSet kColourSet;
extern const ColourSet kMonochromeSet;

// The set in force.
const ColourSet& colours();
void use_monochrome_set();
void use_colour_set();

// Fixed colours: notices of success, the blanking of the prompt line, and the empty boxes
// that erase the category labels.
constexpr int kNoticeColour = 6;
constexpr int kBlankPromptColour = 7;
constexpr int kErasedLabelColour = 7;

}  // namespace zor
