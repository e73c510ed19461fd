// A page as cairo draws it: the frames and rules, and each text run already shaped by
// pango into glyphs placed on the page, each run with the face, font matrix and options
// to show it in.  Shaping needs pango; drawing needs nothing but cairo and what the page
// holds, so a page can be drawn on another thread than the one that shaped it.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "postcards/page.h"

namespace zor::postcards {

struct FaceRelease {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
struct OptionsRelease {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

struct ShapedRun {
    std::unique_ptr<cairo_font_face_t, FaceRelease> face;  // referenced
    cairo_matrix_t font_matrix{};
    std::unique_ptr<cairo_font_options_t, OptionsRelease> options;
    std::vector<cairo_glyph_t> glyphs;  // on the page, in millimetres
    std::string text;                   // UTF-8, the characters the clusters count
    std::vector<cairo_text_cluster_t> clusters;
    cairo_text_cluster_flags_t cluster_flags = cairo_text_cluster_flags_t(0);
    // A run pango set that the glyphs above do not take (glyphs no font has), drawn by
    // pango itself into a recording of the page's size; then no glyphs.
    SurfaceHandle drawn;
};

struct ShapedPage {
    std::vector<Frame> frames;
    std::vector<Rule> rules;
    std::vector<ShapedRun> runs;
};

// Draws a shaped page onto target, which is scaled to millimetres: the frames (those of
// one ink and line stroked as one path), the rules, then the text in black.
void draw_shaped(cairo_t* target, const ShapedPage& page);

// The inks of the printed output.
void set_ink(cairo_t* cr, Ink ink);

}  // namespace zor::postcards
