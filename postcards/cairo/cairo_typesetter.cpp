#include "postcards/cairo/cairo_typesetter.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/charset.h"
#include "postcards/cairo/font_twins.h"
#include "postcards/cairo/glyph_runs.h"

namespace zor::postcards {

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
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

struct Writer {
    ByteWriter write;
    bool failed = false;
};

cairo_status_t write_bytes(void* closure, const unsigned char* data, unsigned int length) {
    Writer* writer = static_cast<Writer*>(closure);
    if (writer->failed || !writer->write(reinterpret_cast<const char*>(data), length)) {
        writer->failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

void set_ink(cairo_t* cr, Ink ink) {
    if (ink == Ink::vermilion) {
        cairo_set_source_rgb(cr, 0.90, 0.22, 0.13);
    } else {
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
}

// The two ways text runs, made once for a target: across the page, and down it (pango's
// vertical gravity: each cell upright, the turning glyphs turned).  pango reckons the
// glyphs for the target's scale.
struct Contexts {
    PangoContext* across = nullptr;
    PangoContext* down = nullptr;
    explicit Contexts(cairo_t* target)
        : across(pango_cairo_create_context(target)), down(pango_cairo_create_context(target)) {
        set_unhinted(across);
        set_unhinted(down);
        pango_context_set_base_gravity(down, PANGO_GRAVITY_EAST);
        pango_context_set_gravity_hint(down, PANGO_GRAVITY_HINT_STRONG);
    }
    ~Contexts() {
        g_object_unref(across);
        g_object_unref(down);
    }
    Contexts(const Contexts&) = delete;
    Contexts& operator=(const Contexts&) = delete;
};

}  // namespace

struct CairoTypesetter::State {
    std::string family;
    PangoFontDescription* font = nullptr;
    PangoContext* measuring = nullptr;
    PangoLayout* measure_layout = nullptr;
    // The document.
    Writer writer;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<Contexts> page_contexts;  // for the document's pages, made once
    FontTwins twins;

    ~State() {
        page_contexts.reset();
        if (cr != nullptr) cairo_destroy(cr);
        if (surface != nullptr) cairo_surface_destroy(surface);
        if (recording != nullptr) cairo_surface_destroy(recording);
        if (measure_layout != nullptr) g_object_unref(measure_layout);
        if (measuring != nullptr) g_object_unref(measuring);
        if (font != nullptr) pango_font_description_free(font);
    }

    PangoLayout* layout_for(const Contexts& contexts, const TextRun& run) {
        PangoLayout* layout = pango_layout_new(
            run.direction == Direction::vertical ? contexts.down : contexts.across);
        pango_font_description_set_absolute_size(font, run.size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        if (run.direction == Direction::vertical && run.pitch > run.size) {
            PangoAttrList* attributes = pango_attr_list_new();
            pango_attr_list_insert(
                attributes, pango_attr_letter_spacing_new(pango_units(run.pitch - run.size)));
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        }
        const std::string text = platform::charset::sjis_to_utf8(run.text);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        return layout;
    }

    // A page's common part set once into a recording surface, which the PDF then holds
    // once and places on every page that shares it.
    const Page* recorded = nullptr;
    cairo_surface_t* recording = nullptr;

    void paint_common(cairo_t* target, const Page& common) {
        if (recorded != &common) {
            if (recording != nullptr) cairo_surface_destroy(recording);
            // Bounded by the page: cairo 1.16 loses track of what it keeps for an unbounded
            // recording painted onto a PDF surface, and never frees it.
            const cairo_rectangle_t extents{0, 0, common.width, common.height};
            recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
            cairo_t* recorder = cairo_create(recording);
            {
                const Contexts contexts(recorder);
                draw_items(recorder, contexts, common, &twins);
            }
            cairo_destroy(recorder);
            recorded = &common;
        }
        cairo_save(target);
        cairo_set_source_surface(target, recording, 0, 0);
        cairo_paint(target);
        cairo_restore(target);
    }

    // Draws in millimetres (the caller has scaled the target): the common part, recorded
    // once where record says so, then the page's own items.  With twins the text is set
    // in the twins of pango's faces (for the PDF), else in pango's own.
    void draw(cairo_t* target, const Contexts& contexts, const Page& page, FontTwins* faces,
              bool record) {
        if (page.common && record) paint_common(target, *page.common);
        if (page.common && !record) draw_items(target, contexts, *page.common, faces);
        draw_items(target, contexts, page, faces);
    }

    static void draw_frames(cairo_t* target, const Page& page) {
        // Frames of one ink and line stroked as one path: the same lines, and far less
        // for cairo to reckon on every page.
        for (std::size_t i = 0; i < page.frames.size(); ++i) {
            const Frame& frame = page.frames[i];
            const bool same = i > 0 && page.frames[i - 1].ink == frame.ink &&
                              page.frames[i - 1].line == frame.line;
            if (i > 0 && !same) cairo_stroke(target);
            if (!same) {
                set_ink(target, frame.ink);
                cairo_set_line_width(target, frame.line);
            }
            cairo_rectangle(target, frame.x, frame.y, frame.width, frame.height);
        }
        if (!page.frames.empty()) cairo_stroke(target);
        for (const Rule& rule : page.rules) {
            set_ink(target, rule.ink);
            cairo_set_line_width(target, rule.line);
            cairo_move_to(target, rule.x1, rule.y1);
            cairo_line_to(target, rule.x2, rule.y2);
            cairo_stroke(target);
        }
    }

    // The frame of a layout placed at (x, y), turned a quarter (down the page) for a
    // vertical run, and where in it pango's renderer would start: cairo's current point
    // there, which cairo keeps to a 256th of the target's unit.
    static cairo_matrix_t layout_frame(cairo_t* target, double x, double y, bool turned,
                                       double& origin_x, double& origin_y) {
        cairo_matrix_t frame;
        cairo_matrix_init_identity(&frame);
        cairo_save(target);
        if (turned) {
            cairo_translate(target, x, y);
            cairo_rotate(target, kQuarterTurn);
            cairo_matrix_init(&frame, 0, 1, -1, 0, x, y);
            x = y = 0;
        }
        cairo_move_to(target, x, y);
        cairo_get_current_point(target, &origin_x, &origin_y);
        cairo_new_path(target);
        cairo_restore(target);
        return frame;
    }

    // Shows glyph runs placed by pango in a layout's frame (layout_frame).  The glyphs go
    // to the page upright as they were, each in an upright font: so a column and a line
    // of the same size share one font of cairo's.
    static void show_runs(cairo_t* target, std::vector<GlyphRun>& runs, FontTwins* faces,
                          const cairo_matrix_t& frame) {
        const bool turned = frame.xx == 0;
        cairo_font_options_t* options = cairo_font_options_create();
        for (GlyphRun& run : runs) {
            cairo_scaled_font_t* scaled =
                pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.font));
            cairo_matrix_t matrix;
            cairo_scaled_font_get_font_matrix(scaled, &matrix);
            cairo_scaled_font_get_font_options(scaled, options);
            cairo_font_face_t* face = faces != nullptr ? faces->face_for(run.font) : nullptr;
            if (face == nullptr) face = cairo_scaled_font_get_font_face(scaled);
            for (cairo_glyph_t& glyph : run.glyphs)
                cairo_matrix_transform_point(&frame, &glyph.x, &glyph.y);
            if (turned) matrix = turned_upright(matrix);
            cairo_set_font_face(target, face);
            cairo_set_font_matrix(target, &matrix);
            cairo_set_font_options(target, options);
            cairo_show_text_glyphs(target, run.text, run.bytes, run.glyphs.data(),
                                   static_cast<int>(run.glyphs.size()), run.clusters.data(),
                                   static_cast<int>(run.clusters.size()), run.cluster_flags);
        }
        cairo_font_options_destroy(options);
    }

    // A vertical run's font (turned against the line, which runs down the page) as it
    // stands on the page: turned back a quarter.
    static cairo_matrix_t turned_upright(const cairo_matrix_t& m) {
        cairo_matrix_t upright{-m.yx, m.xx, -m.yy, m.xy, 0, 0};
        for (double* v : {&upright.xx, &upright.yx, &upright.xy, &upright.yy}) {
            if (std::abs(*v) < 1e-9) *v = 0;
        }
        return upright;
    }

    // The glyphs of the run's one line, each moved so that its ink is centred on its own
    // point (the run's centres, one a character).
    static void show_on_centres(cairo_t* target, PangoLayout* layout, const TextRun& run,
                                FontTwins* faces) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (line == nullptr) return;
        const int middle = pango_units(run.y + run.size / 2);
        int glyph_at = 0;
        const char* text = pango_layout_get_text(layout);
        std::vector<GlyphRun> runs(1);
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
            const bool vertical = run.direction == Direction::vertical;
            double x = 0, y = 0;
            const cairo_matrix_t frame =
                vertical ? layout_frame(target, run.x + run.size / 2, run.y, true, x, y)
                         : layout_frame(target, 0, 0, false, x, y);
            if (item_glyph_run(text, item, x, y, runs[0])) {
                show_runs(target, runs, faces, frame);
            } else {
                cairo_save(target);
                if (vertical) {
                    cairo_translate(target, run.x + run.size / 2, run.y);
                    cairo_rotate(target, kQuarterTurn);
                }
                cairo_move_to(target, 0, 0);
                pango_cairo_show_glyph_item(target, text, item);
                cairo_restore(target);
            }
            pango_glyph_item_free(item);
        }
    }

    void draw_items(cairo_t* target, const Contexts& contexts, const Page& page, FontTwins* faces) {
        draw_frames(target, page);
        set_ink(target, Ink::black);
        std::vector<GlyphRun> runs;
        for (const TextRun& run : page.runs) {
            PangoLayout* layout = layout_for(contexts, run);
            const bool vertical = run.direction == Direction::vertical;
            // The line of a vertical layout runs down the page: its top edge is the
            // column's right edge.
            double x = vertical ? run.x + run.size / 2 : run.x;
            if (!vertical && run.anchor == Anchor::centre) x -= layout_advance(layout) / 2;
            if (run.anchor == Anchor::ink_centres) {
                show_on_centres(target, layout, run, faces);
            } else {
                double origin_x = 0, origin_y = 0;
                const cairo_matrix_t frame =
                    layout_frame(target, x, run.y, vertical, origin_x, origin_y);
                if (layout_glyph_runs(layout, origin_x, origin_y, runs)) {
                    show_runs(target, runs, faces, frame);
                } else {
                    show_as_pango_does(target, layout, x, run.y, vertical);
                }
            }
            g_object_unref(layout);
        }
    }

    // A layout the glyph runs do not take, drawn by pango itself in its own faces.
    static void show_as_pango_does(cairo_t* target, PangoLayout* layout, double x, double y,
                                   bool turned) {
        cairo_save(target);
        if (turned) {
            cairo_translate(target, x, y);
            cairo_rotate(target, kQuarterTurn);
            x = y = 0;
        }
        cairo_move_to(target, x, y);
        pango_cairo_show_layout(target, layout);
        cairo_restore(target);
    }
};

CairoTypesetter::CairoTypesetter() : state_(std::make_unique<State>()) {}
CairoTypesetter::~CairoTypesetter() = default;

std::string CairoTypesetter::use_font(const std::string& families) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    if (state_->measuring == nullptr) {
        state_->measuring = pango_font_map_create_context(map);
        set_unhinted(state_->measuring);
        state_->measure_layout = pango_layout_new(state_->measuring);
    }
    std::size_t start = 0;
    while (start <= families.size()) {
        std::size_t comma = families.find(',', start);
        if (comma == std::string::npos) comma = families.size();
        std::string wanted = families.substr(start, comma - start);
        while (!wanted.empty() && wanted.front() == ' ')
            wanted.erase(0, 1);
        while (!wanted.empty() && wanted.back() == ' ')
            wanted.pop_back();
        start = comma + 1;
        if (wanted.empty()) continue;
        // fontconfig gives some font for any name: the one it gives must be the one asked.
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, wanted.c_str());
        pango_font_description_set_absolute_size(description, 10 * PANGO_SCALE);
        PangoFont* font = pango_font_map_load_font(map, state_->measuring, description);
        std::string found;
        if (font != nullptr) {
            PangoFontDescription* described = pango_font_describe(font);
            const char* family = pango_font_description_get_family(described);
            if (family != nullptr && g_ascii_strcasecmp(family, wanted.c_str()) == 0)
                found = family;
            pango_font_description_free(described);
            g_object_unref(font);
        }
        if (found.empty()) {
            pango_font_description_free(description);
            continue;
        }
        if (state_->font != nullptr) pango_font_description_free(state_->font);
        state_->font = description;
        state_->family = found;
        return found;
    }
    return "";
}

double CairoTypesetter::width(std::string_view sjis, double size) {
    if (state_->font == nullptr) return 0;
    pango_font_description_set_absolute_size(state_->font, size * PANGO_SCALE);
    pango_layout_set_font_description(state_->measure_layout, state_->font);
    const std::string text = platform::charset::sjis_to_utf8(sjis);
    pango_layout_set_text(state_->measure_layout, text.c_str(), static_cast<int>(text.size()));
    return layout_advance(state_->measure_layout);
}

bool CairoTypesetter::begin_document(double width, double height, ByteWriter write) {
    State& s = *state_;
    s.writer = Writer{std::move(write), false};
    s.surface = cairo_pdf_surface_create_for_stream(
        write_bytes, &s.writer, width * kPointsPerMillimetre, height * kPointsPerMillimetre);
    cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_CREATOR, "zorbat");
    s.cr = cairo_create(s.surface);
    cairo_scale(s.cr, kPointsPerMillimetre, kPointsPerMillimetre);
    s.page_contexts = std::make_unique<Contexts>(s.cr);
    return cairo_status(s.cr) == CAIRO_STATUS_SUCCESS;
}

bool CairoTypesetter::add_page(const Page& page) {
    State& s = *state_;
    if (s.cr == nullptr) return false;
    s.draw(s.cr, *s.page_contexts, page, &s.twins, true);
    cairo_show_page(s.cr);
    return cairo_status(s.cr) == CAIRO_STATUS_SUCCESS && !s.writer.failed;
}

bool CairoTypesetter::end_document() {
    State& s = *state_;
    if (s.cr == nullptr) return false;
    bool ok = cairo_status(s.cr) == CAIRO_STATUS_SUCCESS;
    s.page_contexts.reset();
    cairo_destroy(s.cr);
    s.cr = nullptr;
    cairo_surface_finish(s.surface);
    ok = ok && cairo_surface_status(s.surface) == CAIRO_STATUS_SUCCESS && !s.writer.failed;
    cairo_surface_destroy(s.surface);
    s.surface = nullptr;
    return ok;
}

bool CairoTypesetter::draw_picture(const Page& page, double dots_per_inch, ByteWriter write) {
    const double scale = dots_per_inch / 25.4;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(page.width * scale)),
        static_cast<int>(std::lround(page.height * scale)));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    {
        const Contexts contexts(cr);
        state_->draw(cr, contexts, page, nullptr, false);
    }
    cairo_destroy(cr);
    Writer writer{std::move(write), false};
    const bool ok =
        cairo_surface_write_to_png_stream(surface, write_bytes, &writer) == CAIRO_STATUS_SUCCESS &&
        !writer.failed;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace zor::postcards
