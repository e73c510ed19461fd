// Pages made into a PDF by the real typesetter (cairo and pango) and read back as poppler
// renders them: pdftoppm's pixels, pdffonts' table and pdftotext's text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "postcards/page.h"
#include "tests/support/support.h"

namespace postcardstest {

// A page of pixels, 0xRRGGBB, at dots_per_mm.
struct Picture {
    int width = 0, height = 0;
    double dots_per_mm = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The pixel under a point in millimetres.
    std::uint32_t at_mm(double x, double y) const;
    int dot(double mm) const { return static_cast<int>(mm * dots_per_mm); }
};

// Whether a pixel is the ink of the text (near black) or of the boxes (vermilion).
bool is_black(std::uint32_t pixel);
bool is_vermilion(std::uint32_t pixel);

// Writes pages into dir/name with the real typesetter; false (with the reason) when it
// fails.
bool write_pdf(const zortest::TempDir& dir, const std::string& name,
               const std::vector<zor::postcards::Page>& pages, std::string& why);

// Page n (1-based) of a PDF as pdftoppm renders it at dots_per_inch.
Picture render(const zortest::TempDir& dir, const std::string& pdf, int page, int dots_per_inch);

// What the programs print: the fonts table, the text in the order the pages set it.
std::string pdffonts(const std::string& pdf);
std::string pdftotext(const std::string& pdf);

// Whether the poppler tools are there.
bool have_poppler();

}  // namespace postcardstest
