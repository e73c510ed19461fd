/*
 * Replays a shaped page on a cairo target in a fixed order: frames, rules, then text, so that
 * later parts lie over earlier ones. The ink, line width and font are state of the target, set
 * before each drawing call that depends on them.
 */
#include "postcards/cairo/shaped_page.h"

namespace zor::postcards {

void set_ink(cairo_t* cr, Ink ink) {
    if (ink == Ink::vermilion) {
        cairo_set_source_rgb(cr, 0.90, 0.22, 0.13);
    } else {
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
}

void draw_shaped(cairo_t* target, const ShapedPage& page) {
    // Frames of one ink and line stroked as one path: the same lines, and far less for
    // cairo to reckon on every page.
    for (std::size_t i = 0; i < page.frames.size(); ++i) {
        const Frame& frame = page.frames[i];
        const bool same =
            i > 0 && page.frames[i - 1].ink == frame.ink && page.frames[i - 1].line == frame.line;
        // Cairo takes the colour and line width when it strokes, so the rectangles gathered so far
        // must be stroked before either changes.
        if (i > 0 && !same) cairo_stroke(target);
        if (!same) {
            set_ink(target, frame.ink);
            cairo_set_line_width(target, frame.line);
        }
        cairo_rectangle(target, frame.x, frame.y, frame.width, frame.height);
    }
    // The last group has no following frame to set off its stroke.
    if (!page.frames.empty()) cairo_stroke(target);
    for (const Rule& rule : page.rules) {
        set_ink(target, rule.ink);
        cairo_set_line_width(target, rule.line);
        cairo_move_to(target, rule.x1, rule.y1);
        cairo_line_to(target, rule.x2, rule.y2);
        cairo_stroke(target);
    }
    // A rule may have left vermilion as the source.
    set_ink(target, Ink::black);
    for (const ShapedRun& run : page.runs) {
        if (run.drawn) {
            // The recording replaces the source, and restoring brings back the black that later
            // runs count on.
            cairo_save(target);
            cairo_set_source_surface(target, run.drawn.get(), 0, 0);
            cairo_paint(target);
            cairo_restore(target);
            continue;
        }
        cairo_set_font_face(target, run.face.get());
        cairo_set_font_matrix(target, &run.font_matrix);
        cairo_set_font_options(target, run.options.get());
        cairo_show_text_glyphs(target, run.text.data(), static_cast<int>(run.text.size()),
                               run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                               run.clusters.data(), static_cast<int>(run.clusters.size()),
                               run.cluster_flags);
    }
}

}  // namespace zor::postcards
