#include "postcards/cairo/glyph_runs.h"

#include <algorithm>

namespace zor::postcards {

namespace {

double units(int pango_units) {
    return static_cast<double>(pango_units) / PANGO_SCALE;
}

// The logical extents pango gives every glyph of font (the font's ascent and descent, or
// for vertical text the em centred on the baseline); asked for the empty glyph, pango
// answers without looking at any glyph.
PangoRectangle font_logical(PangoFont* font) {
    PangoRectangle logical{};
    pango_font_get_glyph_extents(font, PANGO_GLYPH_EMPTY, nullptr, &logical);
    return logical;
}

bool has_unknown_glyphs(const PangoGlyphString* glyphs) {
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        if ((glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return true;
    }
    return false;
}

bool centred_baseline(const PangoGlyphItem* item) {
    return (item->item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) != 0;
}

// How far a vertical run's baseline moves to the middle of its em.  pango's layout and its
// renderer each round it on a test of their own; hinted says which.
int centring(const PangoRectangle& logical, bool hinted) {
    const int adjustment = logical.y + logical.height / 2;
    return hinted ? PANGO_UNITS_ROUND(adjustment) : adjustment;
}

// The glyphs of item from the origin (base_x, base_y), as pango's cairo renderer sets
// them: each at its advance along the line plus its own offsets; empty glyphs are none.
void add_glyphs(const PangoGlyphItem* item, double base_x, double base_y, GlyphRun& run) {
    const PangoGlyphString* glyphs = item->glyphs;
    int x_position = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& glyph = glyphs->glyphs[i];
        if (glyph.glyph != PANGO_GLYPH_EMPTY) {
            const double x = base_x + units(x_position + glyph.geometry.x_offset);
            const double y =
                glyph.geometry.y_offset == 0 ? base_y : base_y + units(glyph.geometry.y_offset);
            run.glyphs.push_back({glyph.glyph, x, y});
        }
        x_position += glyph.geometry.width;
    }
}

// The clusters of item in text, as pango's cairo renderer makes them (empty glyphs do not
// count), so that the PDF knows which characters each glyph stands for.
void add_clusters(const char* text, PangoGlyphItem* item, GlyphRun& run) {
    const bool backward = (item->item->analysis.level & 1) != 0;
    PangoGlyphItemIter iter;
    if (pango_glyph_item_iter_init_start(&iter, item, text)) {
        do {
            const int bytes = iter.end_index - iter.start_index;
            int glyphs =
                backward ? iter.start_glyph - iter.end_glyph : iter.end_glyph - iter.start_glyph;
            for (int i = std::min(iter.start_glyph, iter.end_glyph + 1);
                 i < std::max(iter.start_glyph + 1, iter.end_glyph); ++i) {
                if (item->glyphs->glyphs[i].glyph == PANGO_GLYPH_EMPTY) --glyphs;
            }
            run.clusters.push_back({bytes, glyphs});
        } while (pango_glyph_item_iter_next_cluster(&iter));
    }
    run.text = text + item->item->offset;
    run.bytes = item->item->length;
    run.cluster_flags = backward ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t(0);
}

}  // namespace

bool layout_glyph_runs(PangoLayout* layout, double x0, double y0, std::vector<GlyphRun>& runs) {
    runs.clear();
    if (pango_layout_get_line_count(layout) != 1 ||
        pango_layout_get_alignment(layout) != PANGO_ALIGN_LEFT ||
        pango_layout_get_indent(layout) != 0)
        return false;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    const char* text = pango_layout_get_text(layout);
    // The baseline: the top of the line's logical extents (no higher than its origin), each
    // run's the font's, moved by the run's offset and, for a vertical run, its centring.
    int top = 0;
    for (GSList* piece = line->runs; piece != nullptr; piece = piece->next) {
        const auto* item = static_cast<const PangoGlyphItem*>(piece->data);
        if (item->glyphs->num_glyphs == 0 || has_unknown_glyphs(item->glyphs)) return false;
        const PangoRectangle logical = font_logical(item->item->analysis.font);
        int offset = item->y_offset;
        if (centred_baseline(item))
            offset += centring(logical, (logical.y & logical.height & (PANGO_SCALE - 1)) == 0);
        top = std::min(top, logical.y - offset);
    }
    const int baseline = -top;
    int x = 0;
    for (GSList* piece = line->runs; piece != nullptr; piece = piece->next) {
        auto* item = static_cast<PangoGlyphItem*>(piece->data);
        GlyphRun run;
        run.font = item->item->analysis.font;
        x += item->start_x_offset;
        int offset = item->y_offset;
        if (centred_baseline(item)) {
            const PangoRectangle logical = font_logical(run.font);
            offset += centring(logical, ((logical.y | logical.height) & (PANGO_SCALE - 1)) == 0);
        }
        add_glyphs(item, x0 + units(x), y0 + units(baseline - offset), run);
        add_clusters(text, item, run);
        x += pango_glyph_string_get_width(item->glyphs) + item->end_x_offset;
        runs.push_back(std::move(run));
    }
    return true;
}

bool item_glyph_run(const char* text, PangoGlyphItem* item, double x, double y, GlyphRun& run) {
    run = GlyphRun{};
    if (has_unknown_glyphs(item->glyphs)) return false;
    run.font = item->item->analysis.font;
    add_glyphs(item, x, y, run);
    add_clusters(text, item, run);
    return true;
}

double layout_advance(PangoLayout* layout) {
    if (pango_layout_get_line_count(layout) != 1) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return units(logical.width);
    }
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    int width = 0;
    for (GSList* piece = line->runs; piece != nullptr; piece = piece->next)
        width += pango_glyph_string_get_width(static_cast<PangoGlyphItem*>(piece->data)->glyphs);
    return units(width);
}

}  // namespace zor::postcards
