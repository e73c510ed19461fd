#include "postcards/cairo/page_shaper.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/os/charset.h"
#include "postcards/cairo/glyph_runs.h"

namespace zor::postcards {

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;

int pango_units(double millimetres) {
    return static_cast<int>(std::lround(millimetres * PANGO_SCALE));
}

// Metrics as the PDF has them: no hinting, glyphs where the font puts them.
void set_unhinted(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

// A vertical run's font (turned against the line, which runs down the page) as it stands
// on the page: turned back a quarter.
cairo_matrix_t turned_upright(const cairo_matrix_t& m) {
    cairo_matrix_t upright{-m.yx, m.xx, -m.yy, m.xy, 0, 0};
    for (double* v : {&upright.xx, &upright.yx, &upright.xy, &upright.yy}) {
        if (std::abs(*v) < 1e-9) *v = 0;
    }
    return upright;
}

// A run pango draws itself, into a recording of the page's size that the page then paints.
template <typename Draw>
ShapedRun drawn_by_pango(const Page& page, Draw draw) {
    const cairo_rectangle_t extents{0, 0, page.width, page.height};
    ShapedRun run;
    run.drawn.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    cairo_t* cr = cairo_create(run.drawn.get());
    set_ink(cr, Ink::black);
    draw(cr);
    cairo_destroy(cr);
    return run;
}

}  // namespace

PageShaper::PageShaper(cairo_t* target, PangoFontDescription* font, FontTwins* twins)
    : across_(pango_cairo_create_context(target)),
      down_(pango_cairo_create_context(target)),
      font_(font),
      twins_(twins) {
    set_unhinted(across_);
    set_unhinted(down_);
    pango_context_set_base_gravity(down_, PANGO_GRAVITY_EAST);
    pango_context_set_gravity_hint(down_, PANGO_GRAVITY_HINT_STRONG);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    origins_ = cairo_create(surface);
    cairo_surface_destroy(surface);
    cairo_matrix_t matrix;
    cairo_get_matrix(target, &matrix);
    cairo_set_matrix(origins_, &matrix);
}

PageShaper::~PageShaper() {
    cairo_destroy(origins_);
    g_object_unref(across_);
    g_object_unref(down_);
}

PangoLayout* PageShaper::layout_for(const TextRun& run) {
    PangoLayout* layout = pango_layout_new(run.direction == Direction::vertical ? down_ : across_);
    pango_font_description_set_absolute_size(font_, run.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font_);
    if (run.direction == Direction::vertical && run.pitch > run.size) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes,
                               pango_attr_letter_spacing_new(pango_units(run.pitch - run.size)));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    const std::string text = platform::charset::sjis_to_utf8(run.text);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
}

// The frame of a layout placed at (x, y) of the page, turned a quarter (down the page) for
// a vertical run, and where in it pango's renderer would start: cairo's current point
// there, which cairo keeps to a 256th of the target's unit.
cairo_matrix_t PageShaper::layout_frame(double x, double y, bool turned, double& origin_x,
                                        double& origin_y) {
    cairo_matrix_t frame;
    cairo_matrix_init_identity(&frame);
    cairo_save(origins_);
    if (turned) {
        cairo_translate(origins_, x, y);
        cairo_rotate(origins_, kQuarterTurn);
        cairo_matrix_init(&frame, 0, 1, -1, 0, x, y);
        x = y = 0;
    }
    cairo_move_to(origins_, x, y);
    cairo_get_current_point(origins_, &origin_x, &origin_y);
    cairo_new_path(origins_);
    cairo_restore(origins_);
    return frame;
}

ShapedPage PageShaper::shape(const Page& page) {
    ShapedPage shaped;
    shaped.frames = page.frames;
    shaped.rules = page.rules;
    for (const TextRun& run : page.runs) {
        PangoLayout* layout = layout_for(run);
        const bool vertical = run.direction == Direction::vertical;
        if (run.anchor == Anchor::ink_centres) {
            add_on_centres(layout, run, page, shaped);
        } else {
            // The line of a vertical layout runs down the page: its top edge is the
            // column's right edge.
            double x = vertical ? run.x + run.size / 2 : run.x;
            if (!vertical && run.anchor == Anchor::centre) x -= layout_advance(layout) / 2;
            double origin_x = 0, origin_y = 0;
            const cairo_matrix_t frame = layout_frame(x, run.y, vertical, origin_x, origin_y);
            std::vector<GlyphRun> runs;
            if (layout_glyph_runs(layout, origin_x, origin_y, runs)) {
                for (GlyphRun& glyphs : runs)
                    shaped.runs.push_back(placed(glyphs, frame));
            } else {
                add_as_pango_draws(layout, run, x, page, shaped);
            }
        }
        g_object_unref(layout);
    }
    return shaped;
}

// The glyphs go to the page upright as they were, each in an upright font: so a column and
// a line of the same size share one font of cairo's.
ShapedRun PageShaper::placed(GlyphRun& glyphs, const cairo_matrix_t& frame) {
    ShapedRun run;
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(glyphs.font));
    cairo_font_face_t* face = twins_ != nullptr ? twins_->face_for(glyphs.font) : nullptr;
    if (face == nullptr) face = cairo_scaled_font_get_font_face(scaled);
    run.face.reset(cairo_font_face_reference(face));
    cairo_scaled_font_get_font_matrix(scaled, &run.font_matrix);
    if (frame.xx == 0) run.font_matrix = turned_upright(run.font_matrix);
    run.options.reset(cairo_font_options_create());
    cairo_scaled_font_get_font_options(scaled, run.options.get());
    for (cairo_glyph_t& glyph : glyphs.glyphs)
        cairo_matrix_transform_point(&frame, &glyph.x, &glyph.y);
    run.glyphs = std::move(glyphs.glyphs);
    run.text.assign(glyphs.text, static_cast<std::size_t>(glyphs.bytes));
    run.clusters = std::move(glyphs.clusters);
    run.cluster_flags = glyphs.cluster_flags;
    return run;
}

// The glyphs of the run's one line, each moved so that its ink is centred on its own
// point (the run's centres, one a character).
void PageShaper::add_on_centres(PangoLayout* layout, const TextRun& run, const Page& page,
                                ShapedPage& shaped) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (line == nullptr) return;
    const bool vertical = run.direction == Direction::vertical;
    const int middle = pango_units(run.y + run.size / 2);
    int glyph_at = 0;
    const char* text = pango_layout_get_text(layout);
    for (GSList* piece = line->runs; piece != nullptr; piece = piece->next) {
        PangoGlyphItem* item = pango_glyph_item_copy(static_cast<PangoGlyphItem*>(piece->data));
        PangoFont* font = item->item->analysis.font;
        PangoGlyphString* glyphs = item->glyphs;
        for (int g = 0; g < glyphs->num_glyphs; ++g, ++glyph_at) {
            PangoGlyphInfo& glyph = glyphs->glyphs[g];
            PangoRectangle ink;
            pango_font_get_glyph_extents(font, glyph.glyph, &ink, nullptr);
            const std::size_t n = static_cast<std::size_t>(glyph_at);
            const int centre = n < run.centres.size() ? pango_units(run.centres[n]) : 0;
            // Every glyph from the same origin: no advance, all of it in the offsets.
            glyph.geometry.x_offset = centre - (ink.x + ink.width / 2);
            glyph.geometry.y_offset = middle - (ink.y + ink.height / 2);
            glyph.geometry.width = 0;
        }
        double x = 0, y = 0;
        const cairo_matrix_t frame = vertical
                                         ? layout_frame(run.x + run.size / 2, run.y, true, x, y)
                                         : layout_frame(0, 0, false, x, y);
        GlyphRun placed_glyphs;
        if (item_glyph_run(text, item, x, y, placed_glyphs)) {
            shaped.runs.push_back(placed(placed_glyphs, frame));
        } else {
            shaped.runs.push_back(drawn_by_pango(page, [&](cairo_t* cr) {
                if (vertical) {
                    cairo_translate(cr, run.x + run.size / 2, run.y);
                    cairo_rotate(cr, kQuarterTurn);
                }
                cairo_move_to(cr, 0, 0);
                pango_cairo_show_glyph_item(cr, text, item);
            }));
        }
        pango_glyph_item_free(item);
    }
}

// A layout the glyph runs do not take, drawn by pango itself in its own faces.
void PageShaper::add_as_pango_draws(PangoLayout* layout, const TextRun& run, double x,
                                    const Page& page, ShapedPage& shaped) {
    shaped.runs.push_back(drawn_by_pango(page, [&](cairo_t* cr) {
        double y = run.y;
        if (run.direction == Direction::vertical) {
            cairo_translate(cr, x, y);
            cairo_rotate(cr, kQuarterTurn);
            x = y = 0;
        }
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    }));
}

}  // namespace zor::postcards
