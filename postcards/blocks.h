// The pieces the cards and labels are made of, each placed in a box of its own:
//
//   name_block       names in vertical columns, right to left, the first name's given
//                    name and every joint name's beginning on one row and every
//                    honorific on one row (連名), as large as the box lets them be, the
//                    cells spread to fill the column up to a limit
//   address_block    the two address lines in vertical columns from the right, each
//                    line beginning a column, the second and every continued column a
//                    few cells lower, at the largest size of a list that fits
//   wrap_line        horizontal text broken at its blanks to lines no wider than a width
//
// Runs come back placed with the block's right edge at x = 0 and its top at y = 0;
// place_block moves them onto a page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postcards/addressee.h"
#include "postcards/page.h"
#include "postcards/text_measure.h"
#include "postcards/vertical_form.h"

namespace zor::postcards {

struct Block {
    std::vector<TextRun> runs;
    double width = 0, height = 0;
    double size = 0;  // the size the block was set in
};

struct NameBox {
    double height = 0, width = 0;
    double max_size = 0;
    double spread = 1.0;        // the cell pitch at most spread x size
    double column_pitch = 1.3;  // from one name's column to the next, x size
};

// names[0] is the entry's own name; the honorific may be empty.
Block name_block(const std::vector<PersonName>& names, std::string_view honorific,
                 const NameBox& box);

struct AddressBox {
    double height = 0;
    int max_columns = 2;
    int indent = 2;             // cells that the second and later columns start lower
    double column_pitch = 1.6;  // x size
    // Down to this size, a size at which each line fits a column of its own comes before a
    // larger one at which a line goes on in the next column.
    double whole_lines_down_to = 0;
};

// Tries each size in turn, largest first (first with each line whole, then with lines that
// go on in the next column); false when none fits.
bool address_block(const Cells& first_line, const Cells& second_line,
                   const std::vector<double>& sizes, const AddressBox& box, Block& block);

// Moves the block's runs so that its right edge is at right and its top at top.
void place_block(const Block& block, double right, double top, Page& page);

// The sizes from largest down to smallest in steps of step.
std::vector<double> size_steps(double largest, double smallest, double step);

// text broken at blanks into lines of at most width mm at size, a word of Japanese wider
// than a line between its characters but never inside a house number; false when that
// cannot be done (a word of Latin letters alone is wider).  Empty text gives no line.
bool wrap_line(std::string_view text, double size, double width, TextMeasure& measure,
               std::vector<std::string>& lines);

}  // namespace zor::postcards
