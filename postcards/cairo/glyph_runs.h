// The glyphs of a pango layout of one line, placed where pango's cairo renderer would
// place them, with the text and the clusters that tie each glyph to its characters: the
// adapter shows them itself, in faces of its own choosing (font_twins.h), and draws
// vertical columns with upright fonts rather than turned ones.
//
// Where the renderer asks each glyph's extents of the font (the line's baseline, the
// centred baseline of vertical runs), this takes them once for each font: a glyph's
// logical extents are the font's, whatever the glyph.  So setting a run costs no glyph
// metrics beyond the shaping.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <vector>

namespace zor::postcards {

struct GlyphRun {
    PangoFont* font = nullptr;  // the layout's; valid while the layout lives
    // Origins in the layout's units (pango units over PANGO_SCALE), as pango's renderer
    // reckons them.
    std::vector<cairo_glyph_t> glyphs;
    const char* text = nullptr;  // the run's characters, in the layout's text
    int bytes = 0;
    std::vector<cairo_text_cluster_t> clusters;
    cairo_text_cluster_flags_t cluster_flags = cairo_text_cluster_flags_t(0);
};

// The runs of a layout of one line, its origin at (x, y) (the current point pango would be
// given, as cairo keeps it); false when the layout is not of the kind placed here
// (several lines, glyphs no font has): pango draws those itself.
bool layout_glyph_runs(PangoLayout* layout, double x, double y, std::vector<GlyphRun>& runs);

// One glyph item of text drawn at (x, y) as pango_cairo_show_glyph_item draws it.
bool item_glyph_run(const char* text, PangoGlyphItem* item, double x, double y, GlyphRun& run);

// The advance of a layout of one line: the sum of its glyphs' advances, which is the
// logical width pango gives it.
double layout_advance(PangoLayout* layout);

}  // namespace zor::postcards
