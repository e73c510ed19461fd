/*
 * Carries pages the whole way to pixels and text: write_pdf sets them with cairo and stores the
 * PDF, render has pdftoppm draw one page and turns its PPM into a Picture, and the colour tests
 * then tell what lies at a point. The poppler programs are run from fixed paths, which
 * have_poppler checks, so a test has to ask it before it calls render, pdffonts or pdftotext.
 */
#include "tests/postcards/rendered.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/file_system.h"
#include "postcards/cairo/cairo_typesetter.h"
#include "postcards/settings.h"

namespace postcardstest {

namespace {

// A PPM (P6) as pdftoppm writes it: "P6", width, height, maximum, one blank, RGB bytes.
bool read_ppm(const std::string& bytes, Picture& picture) {
    std::size_t at = 0;
    auto number = [&]() {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        long n = 0;
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])))
            n = n * 10 + (bytes[at++] - '0');
        return n;
    };
    if (bytes.compare(0, 2, "P6") != 0) return false;
    at = 2;
    picture.width = static_cast<int>(number());
    picture.height = static_cast<int>(number());
    if (number() != 255) return false;
    // Steps over exactly one blank: from here on the bytes are colours, and one of them may have a
    // blank's value.
    ++at;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    if (bytes.size() < at + 3 * count) return false;
    picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = [&](std::size_t k) {
            return static_cast<unsigned char>(bytes[at + 3 * i + k]);
        };
        // The bytes 12, 34 and 56 (hex) become 0x123456.
        picture.pixels[i] = std::uint32_t{byte(0)} << 16 | std::uint32_t{byte(1)} << 8 | byte(2);
    }
    return true;
}

}  // namespace

std::uint32_t Picture::at_mm(double x, double y) const {
    return at(dot(x), dot(y));
}

bool is_black(std::uint32_t p) {
    // Below 96 also takes in the darker greys at a glyph's edges. No pixel is both black and
    // vermilion, as the latter wants red above 160.
    return (p >> 16 & 0xFF) < 96 && (p >> 8 & 0xFF) < 96 && (p & 0xFF) < 96;
}

bool is_vermilion(std::uint32_t p) {
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    return r > 160 && g < 140 && b < 120 && r - g > 80;
}

bool write_pdf(const zortest::TempDir& dir, const std::string& name,
               const std::vector<zor::postcards::Page>& pages, std::string& why) {
    zor::postcards::CairoTypesetter typesetter;
    if (typesetter.use_font(zor::postcards::kDefaultFonts).empty()) {
        why = "no Mincho font";
        return false;
    }
    std::string bytes;
    // The first page's size serves the whole document, so pages must not be empty. The writer only
    // fills bytes, which reaches the disk once end_document has succeeded.
    const bool begun = typesetter.begin_document(pages.at(0).width, pages.at(0).height,
                                                 [&](const char* data, std::size_t size) {
                                                     bytes.append(data, size);
                                                     return true;
                                                 });
    if (!begun) {
        why = "begin_document";
        return false;
    }
    for (const zor::postcards::Page& page : pages) {
        if (!typesetter.add_page(page)) {
            why = "add_page";
            return false;
        }
    }
    if (!typesetter.end_document()) {
        why = "end_document";
        return false;
    }
    zortest::write_file(dir.file(name), bytes);
    return true;
}

Picture render(const zortest::TempDir& dir, const std::string& pdf, int page, int dots_per_inch) {
    Picture picture;
    const std::string n = std::to_string(page);
    // -singlefile leaves the page number out of the name, so the output is page.ppm for any page
    // and the next call overwrites it.
    const zortest::RunResult r =
        zortest::run("/usr/bin/pdftoppm", {"-r", std::to_string(dots_per_inch), "-f", n, "-l", n,
                                           "-singlefile", dir.file(pdf), dir.file("page")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(read_ppm(zortest::read_file(dir.file("page.ppm")), picture)) << "no PPM";
    // An inch is 25.4 mm: 254 dots per inch make 10 per mm, and x = 12.34 mm then falls in column
    // 123.
    picture.dots_per_mm = dots_per_inch / 25.4;
    return picture;
}

std::string pdffonts(const std::string& pdf) {
    return zortest::run("/usr/bin/pdffonts", {pdf}).out;
}

std::string pdftotext(const std::string& pdf) {
    // In the order the page sets its text: a column at a time, as a reader reads it.
    return zortest::run("/usr/bin/pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"}).out;
}

bool have_poppler() {
    return zortest::file_exists("/usr/bin/pdftoppm") && zortest::file_exists("/usr/bin/pdffonts") &&
           zortest::file_exists("/usr/bin/pdftotext");
}

}  // namespace postcardstest
