// The faces the PDF is set in: each of pango's fonts has a twin, the same font file opened
// without its character map.  cairo, for every glyph new to a PDF font subset, maps the
// glyph back to a character by walking the whole character map of its font (thousands of
// entries for a Japanese font, for each of thousands of glyphs); the twin leaves it nothing
// to walk, and the character comes with the glyph from pango's clusters instead, as it
// always did.  The glyphs, their outlines and metrics are the file's own.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <map>

namespace zor::postcards {

class FontTwins {
  public:
    FontTwins() = default;
    ~FontTwins();
    FontTwins(const FontTwins&) = delete;
    FontTwins& operator=(const FontTwins&) = delete;

    // The twin of the face pango sets font in, made once; pango's own face where no twin
    // can be made (a font that is no font file of fontconfig's, or has no character map).
    // The face stays valid while this object lives.
    cairo_font_face_t* face_for(PangoFont* font);

  private:
    // pango's face (referenced) -> its twin, or pango's face again (referenced).
    std::map<cairo_font_face_t*, cairo_font_face_t*> twins_;
};

}  // namespace zor::postcards
