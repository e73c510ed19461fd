// Where things go on a postcard, in millimetres from its top left corner, the card upright
// (100 x 148 mm, the size of Japan Post's own cards).
//
// The seven boxes of the addressee's postal code are Japan Post's: each 5.7 wide and 8.0
// high, 47.7 wide in all, with gaps of 1.3 between the first three, 1.9 between the third
// and the fourth and 1.1 between the last four; the row 12.0 from the top edge and 8.0 from
// the right one.  The first three boxes and the hyphen between the third and fourth (4.0
// below the boxes' top) are drawn 0.5 wide, the last four 0.3.
//
// The sender's seven boxes at the lower left are half the size of the addressee's, with
// half its gaps; the cards Japan Post prints put theirs in slightly different places, so
// the settings can move them (sender_boxes).
#pragma once

namespace zor::postcards::japan_post {

inline constexpr double kCardWidth = 100.0;
inline constexpr double kCardHeight = 148.0;
inline constexpr int kCodeDigits = 7;

struct BoxRow {
    double right;  // the last box's right edge
    double top;
    double width, height;
    double gap_first, gap_middle, gap_last;  // between boxes 1-3, 3 and 4, 4-7

    // The left edge of box i (0 to 6).
    constexpr double left(int i) const {
        double x = right - width;
        for (int k = kCodeDigits - 1; k > i; --k)
            x -= width + (k > 3 ? gap_last : k == 3 ? gap_middle : gap_first);
        return x;
    }
    constexpr double total_width() const { return right - left(0); }
};

inline constexpr BoxRow kAddresseeBoxes{kCardWidth - 8.0, 12.0, 5.7, 8.0, 1.3, 1.9, 1.1};
inline constexpr double kHyphenBelowTop = 4.0;
inline constexpr double kHeavyLine = 0.5;  // boxes 1-3 and the hyphen
inline constexpr double kLightLine = 0.3;  // boxes 4-7

// The sender's: the left edge of the first box 6.0 from the card's left edge, the row's
// top 133.0 from its top.
inline constexpr BoxRow kSenderBoxes{6.0 + 23.85, 133.0, 2.85, 4.0, 0.65, 0.95, 0.55};
inline constexpr double kSenderLine = 0.25;

static_assert(kAddresseeBoxes.total_width() > 47.69 && kAddresseeBoxes.total_width() < 47.71);
static_assert(kAddresseeBoxes.left(0) > 44.29 && kAddresseeBoxes.left(0) < 44.31);
static_assert(kSenderBoxes.left(0) > 5.99 && kSenderBoxes.left(0) < 6.01);

}  // namespace zor::postcards::japan_post
