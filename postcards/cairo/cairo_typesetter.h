// The typesetter of the printed output (typesetter.h) on cairo and pango: PDF through
// cairo's PDF surface with the fonts embedded (subsets), vertical text through pango's
// vertical gravity (each cell upright, the characters that turn in vertical writing
// turned by the font's vertical forms), the preview through cairo's PNG writer.  Fonts
// are found by fontconfig.  Text comes in Shift-JIS and goes to pango in UTF-8 through
// the platform's conversion.
#pragma once

#include <memory>

#include "postcards/typesetter.h"

namespace zor::postcards {

class CairoTypesetter : public Typesetter {
  public:
    CairoTypesetter();
    ~CairoTypesetter() override;
    CairoTypesetter(const CairoTypesetter&) = delete;
    CairoTypesetter& operator=(const CairoTypesetter&) = delete;

    std::string use_font(const std::string& families) override;
    double width(std::string_view sjis, double size) override;
    bool begin_document(double width, double height, ByteWriter write) override;
    bool add_page(const Page& page) override;
    bool end_document() override;
    bool draw_picture(const Page& page, double dots_per_inch, ByteWriter write) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zor::postcards
