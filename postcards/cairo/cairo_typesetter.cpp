/*
 * Sets pages of Shift-JIS text, measured in millimetres, into a PDF stream or a PNG picture. A
 * font must be chosen with use_font first, as measuring and drawing give up without one. A
 * document then goes through begin_document, add_page and end_document, and the shaper held in
 * State marks it as open. Output leaves through write_bytes, whose failure flag stays set and
 * turns the later results false. The measuring layout and the shapers share one font description,
 * so each sets its size anew before use.
 */
#include "postcards/cairo/cairo_typesetter.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/os/charset.h"
#include "postcards/cairo/font_twins.h"
#include "postcards/cairo/glyph_runs.h"
#include "postcards/cairo/page_shaper.h"
#include "postcards/cairo/shaped_page.h"

namespace zor::postcards {

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so 100 mm become about 283.5 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// Metrics as the PDF has them: no hinting, glyphs where the font puts them.
void set_unhinted(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Rounding would move glyphs to whole units, and in the unscaled measuring context a unit is a
    // whole millimetre.
    pango_context_set_round_glyph_positions(context, FALSE);
}

// Cairo holds this object's address as its closure, so it must stay in place until the surface is
// finished.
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

}  // namespace

struct CairoTypesetter::State {
    std::string family;
    // Owned here; the shapers keep the bare pointer, so it has to outlive them.
    PangoFontDescription* font = nullptr;
    PangoContext* measuring = nullptr;
    PangoLayout* measure_layout = nullptr;
    // Kept from one document to the next, so a face met again finds its twin ready.
    FontTwins twins;
    // The document.
    Writer writer;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<PageShaper> shaper;  // for the document's pages
    // A page's common part set once into a recording, which the PDF then holds once and
    // places on every page that shares it.
    const Page* recorded = nullptr;
    SurfaceHandle recording;

    ~State() {
        writer.failed = true;  // a document never ended writes nothing more
        close_document();
        if (measure_layout != nullptr) g_object_unref(measure_layout);
        if (measuring != nullptr) g_object_unref(measuring);
        if (font != nullptr) pango_font_description_free(font);
    }

    // Ends the document; false when cairo or the writer failed.
    bool close_document() {
        bool ok = true;
        shaper.reset();
        if (cr != nullptr) {
            ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
            cairo_destroy(cr);
            cr = nullptr;
        }
        if (surface != nullptr) {
            // Finishing sends the rest of the PDF through write_bytes, so the writer must still be
            // there, and its flag is read only afterwards, in the return.
            cairo_surface_finish(surface);
            ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
        recording.reset();
        // Cleared with the recording, so that the next document cannot match a page against an
        // address kept from this one.
        recorded = nullptr;
        return ok && !writer.failed;
    }

    void record_common(const Page& common) {
        // Bounded by the page: cairo 1.16 loses track of what it keeps for an unbounded
        // recording painted onto a PDF surface, and never frees it.
        const cairo_rectangle_t extents{0, 0, common.width, common.height};
        recording.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
        // The recorder has no scale, so the recording is in millimetres; the document's own scale
        // turns it into points when it is painted.
        cairo_t* recorder = cairo_create(recording.get());
        {
            PageShaper shaper_for_recording(recorder, font, &twins);
            draw_shaped(recorder, shaper_for_recording.shape(common));
        }
        cairo_destroy(recorder);
        recorded = &common;
    }
};

CairoTypesetter::CairoTypesetter() : state_(std::make_unique<State>()) {}
CairoTypesetter::~CairoTypesetter() = default;

// Takes the first family of a comma-separated list that is really installed, ignoring ASCII case,
// and returns its name as the font gives it. When none is found the result is empty and the
// earlier font stays in use.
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
        // Passing the end stops the loop: in "Foo, Bar" start goes from 0 to 4 and then to 9,
        // beyond the length of 8.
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

// The advance in millimetres for a size in millimetres: the context is unscaled, so size 4 is set
// as 4096 pango units and the sum is divided by the same 1024.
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
    // Must come before the writer is replaced: closing flushes the old document's last bytes,
    // which would otherwise go to the new writer.
    s.close_document();
    s.writer = Writer{std::move(write), false};
    s.surface = cairo_pdf_surface_create_for_stream(
        write_bytes, &s.writer, width * kPointsPerMillimetre, height * kPointsPerMillimetre);
    cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_CREATOR, "zorbat");
    s.cr = cairo_create(s.surface);
    // Set before the shaper is made, because the shaper copies the target's matrix when it is
    // constructed.
    cairo_scale(s.cr, kPointsPerMillimetre, kPointsPerMillimetre);
    // On failure no shaper is made, so add_page and end_document return false too; the surface is
    // released at the next close.
    if (cairo_status(s.cr) != CAIRO_STATUS_SUCCESS || s.font == nullptr) return false;
    s.shaper = std::make_unique<PageShaper>(s.cr, s.font, &s.twins);
    return true;
}

bool CairoTypesetter::add_page(const Page& page) {
    State& s = *state_;
    if (!s.shaper) return false;
    if (page.common) {
        // Only the last common part is kept: pages sharing A, A, B, A record three times, so pages
        // with the same one belong together.
        if (s.recorded != page.common.get()) s.record_common(*page.common);
        cairo_save(s.cr);
        cairo_set_source_surface(s.cr, s.recording.get(), 0, 0);
        cairo_paint(s.cr);
        cairo_restore(s.cr);
    }
    draw_shaped(s.cr, s.shaper->shape(page));
    cairo_show_page(s.cr);
    return cairo_status(s.cr) == CAIRO_STATUS_SUCCESS && !s.writer.failed;
}

bool CairoTypesetter::end_document() {
    State& s = *state_;
    if (!s.shaper) return false;
    return s.close_document();
}

bool CairoTypesetter::draw_picture(const Page& page, double dots_per_inch, ByteWriter write) {
    if (state_->font == nullptr) return false;
    // Dots per millimetre: at 300 dots per inch about 11.81, which makes a 100 x 148 mm page 1181
    // x 1748 dots.
    const double scale = dots_per_inch / 25.4;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(page.width * scale)),
        static_cast<int>(std::lround(page.height * scale)));
    cairo_t* cr = cairo_create(surface);
    // A new image surface starts out black, so the paper is painted white first.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    {
        // In pango's own faces: a picture has no font subsets to fill.
        PageShaper shaper(cr, state_->font, nullptr);
        if (page.common) draw_shaped(cr, shaper.shape(*page.common));
        draw_shaped(cr, shaper.shape(page));
    }
    cairo_destroy(cr);
    Writer writer{std::move(write), false};
    // Errors in making the surface or drawing on it surface here, since cairo turns calls on a
    // failed surface into no-ops and the PNG writer returns its status.
    const bool ok =
        cairo_surface_write_to_png_stream(surface, write_bytes, &writer) == CAIRO_STATUS_SUCCESS &&
        !writer.failed;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace zor::postcards
