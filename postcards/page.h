// A printed page as the layouts describe it and the typesetting adapter draws it: frames
// and rules in millimetres from the page's top left corner, and runs of Shift-JIS text,
// each set in one direction at one size.  Nothing here knows a typesetting library, so
// the layouts can be tested by reading these values.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zor::postcards {

// Black for the text; vermilion for the postal code boxes (Japan Post asks for red ink
// without black or cyan in them, so that its readers see the digits only).
enum class Ink { black, vermilion };

struct Frame {
    double x, y, width, height;
    double line;  // the line's width, centred on the frame's edges
    Ink ink;
};

struct Rule {
    double x1, y1, x2, y2;
    double line;
    Ink ink;
};

enum class Direction { vertical, horizontal };

// Where a horizontal run stands: x is its left end or its centre; or each character's ink
// is centred on a point of its own (the postal code digits, each in its box).
enum class Anchor { left, centre, ink_centres };

struct TextRun {
    std::string text;  // Shift-JIS
    Direction direction = Direction::vertical;
    // Vertical: x is the centre of the column and y the top of its first cell; each
    // character is upright in a cell of size x size, and cell n starts at y + n * pitch.
    // Horizontal: y is the top of the line (size high), x as anchor says; pitch unused.
    // ink_centres: character n's ink is centred on (centres[n], y + size / 2); x unused.
    double x = 0, y = 0;
    std::vector<double> centres;
    double size = 0;  // the em of the type, in millimetres
    double pitch = 0;
    Anchor anchor = Anchor::left;
};

struct Page {
    double width = 0, height = 0;
    // What many pages have alike (a card's boxes and its sender), drawn under the page's
    // own frames, rules and runs; a typesetter may set it once for all the pages that
    // share it.
    std::shared_ptr<const Page> common;
    std::vector<Frame> frames;
    std::vector<Rule> rules;
    std::vector<TextRun> runs;
};

}  // namespace zor::postcards
