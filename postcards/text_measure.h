// How wide a horizontal run is, as the typesetter will set it: the layouts ask before
// they place a line, so that nothing is set past its place.  Vertical runs need no
// measure: every cell is one em.
#pragma once

#include <string_view>

namespace zor::postcards {

class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // The advance of text (Shift-JIS) set horizontally at size (mm), in mm.
    virtual double width(std::string_view sjis, double size) = 0;
};

}  // namespace zor::postcards
