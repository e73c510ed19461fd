#include "tests/tools/read_png.h"

#include <png.h>

#include "tests/support/support.h"

namespace zortest {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kSignatureBytes = 8;

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

PngFile read_png(const std::string& path) {
    PngFile png;
    const std::string bytes = read_file(path);
    // Signature, then IHDR: length 13, type, width, height, bit depth, colour type ...
    if (bytes.size() < 33 || bytes.compare(0, kSignatureBytes, kSignature, kSignatureBytes) != 0 ||
        big_endian(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) {
        png.error = "no PNG signature and IHDR chunk";
        return png;
    }
    png.width = big_endian(bytes, 16);
    png.height = big_endian(bytes, 20);
    png.bit_depth = static_cast<unsigned char>(bytes[24]);
    png.colour_type = static_cast<unsigned char>(bytes[25]);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        png.error = image.message;
        return png;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        png.error = image.message;
        png_image_free(&image);
        return png;
    }
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        png.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 |
                             rgb[i + 2]);
    png.decoded = png.pixels.size() == std::size_t{png.width} * png.height;
    return png;
}

}  // namespace zortest
