// Address labels on A4 sheets (210 x 297 mm), horizontal: the postal code after 〒, the
// address lines, and the name with its honorific, larger, joint names under it.
//
//   sheet    labels        label (mm)     first label's corner   pitch (mm)
//   a4-12    2 x 6 = 12    86.4 x 42.3    18.6, 21.6             86.4, 42.3
//   a4-21    3 x 7 = 21    70.0 x 42.3     0.0,  0.45            70.0, 42.3
//   a4-24    3 x 8 = 24    63.5 x 33.9     7.25, 12.9            66.0, 33.9
//
// Labels are filled row by row from the top left.  Text keeps 4 mm from a label's left and
// right edges and 3 mm from its top and bottom; what does not fit at the smallest type is
// not printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postcards/addressee.h"
#include "postcards/page.h"
#include "postcards/postcard_layout.h"
#include "postcards/text_measure.h"

namespace zor::postcards {

struct Sheet {
    const char* name;
    double width, height;
    int columns, rows;
    double label_width, label_height;
    double left, top;         // the first label's top left corner
    double pitch_x, pitch_y;  // from one label's corner to the next one's

    int labels() const { return columns * rows; }
    // The top left corner of label n (0 = top left, row by row).
    double label_x(int n) const { return left + (n % columns) * pitch_x; }
    double label_y(int n) const { return top + (n / columns) * pitch_y; }
};

inline constexpr Sheet kSheets[] = {
    {"a4-12", 210.0, 297.0, 2, 6, 86.4, 42.3, 18.6, 21.6, 86.4, 42.3},
    {"a4-21", 210.0, 297.0, 3, 7, 70.0, 42.3, 0.0, 0.45, 70.0, 42.3},
    {"a4-24", 210.0, 297.0, 3, 8, 63.5, 33.9, 7.25, 12.9, 66.0, 33.9},
};

// The sheet of that name, or nullptr.
const Sheet* sheet_named(std::string_view name);

namespace label_area {
inline constexpr double kSideMargin = 4.0, kTopMargin = 3.0;
inline constexpr double kNameSize = 5.5, kAddressSize = 4.0, kCodeSize = 3.5;
}  // namespace label_area

// The label of one addressee, its runs added to page at label n of sheet.  False (page
// untouched, the reason in result) when it does not fit.
CardResult lay_out_label(const Addressee& to, const Sheet& sheet, int n, const CardStyle& style,
                         TextMeasure& measure, Page& page);

}  // namespace zor::postcards
