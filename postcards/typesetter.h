// What the printed output needs of a typesetting library: a font found by name, the
// measure of horizontal text, pages made into a PDF, and one page drawn as a PNG picture.
// postcards/cairo/ gives the real one (cairo and pango); tests give their own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "postcards/page.h"
#include "postcards/text_measure.h"

namespace zor::postcards {

// Where a library's output bytes go; false stops it.
using ByteWriter = std::function<bool(const char* data, std::size_t size)>;

class Typesetter : public TextMeasure {
  public:
    // Looks for the first font installed of families (fontconfig names, parted by
    // commas); its family name, or "" when none of them is installed.
    virtual std::string use_font(const std::string& families) = 0;
    // A PDF of pages of width x height mm, written through write.
    virtual bool begin_document(double width, double height, ByteWriter write) = 0;
    virtual bool add_page(const Page& page) = 0;
    // Finishes the document; false when the library or the writer failed.
    virtual bool end_document() = 0;
    // The page as a PNG picture of dots_per_inch, written through write.
    virtual bool draw_picture(const Page& page, double dots_per_inch, ByteWriter write) = 0;
};

}  // namespace zor::postcards
