// The text of pages shaped by pango for one target (its scale and font options): each run
// a pango layout of one line, its glyphs placed where pango's renderer would place them
// (glyph_runs.h), a vertical run's glyphs upright on the page in an upright font, each run
// in the twin of pango's face (font_twins.h) when twins are given.  What pango can only
// draw itself it draws into a recording the run then carries.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include "postcards/cairo/font_twins.h"
#include "postcards/cairo/glyph_runs.h"
#include "postcards/cairo/shaped_page.h"
#include "postcards/page.h"

namespace zor::postcards {

class PageShaper {
  public:
    // target: the cairo_t the pages go to, scaled to millimetres (only read here).  font:
    // the description to set in (its size changes run by run).  twins may be nullptr.
    PageShaper(cairo_t* target, PangoFontDescription* font, FontTwins* twins);
    ~PageShaper();
    PageShaper(const PageShaper&) = delete;
    PageShaper& operator=(const PageShaper&) = delete;

    // The page's frames and rules, and its own runs shaped (not those of its common part).
    ShapedPage shape(const Page& page);

  private:
    PangoLayout* layout_for(const TextRun& run);
    cairo_matrix_t layout_frame(double x, double y, bool turned, double& origin_x,
                                double& origin_y);
    ShapedRun placed(GlyphRun& glyphs, const cairo_matrix_t& frame);
    void add_on_centres(PangoLayout* layout, const TextRun& run, const Page& page,
                        ShapedPage& shaped);
    void add_as_pango_draws(PangoLayout* layout, const TextRun& run, double x, const Page& page,
                            ShapedPage& shaped);

    PangoContext* across_ = nullptr;  // text across the page
    PangoContext* down_ = nullptr;    // and down it: vertical gravity
    cairo_t* origins_ = nullptr;      // the target's matrix, on a surface of its own
    PangoFontDescription* font_;
    FontTwins* twins_;
};

}  // namespace zor::postcards
