// A PNG file read back for the tests of the screen pictures: libpng decodes it (checking
// every chunk's CRC and the zlib stream), and the header's fields are read from the bytes
// as the PNG layout places them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zortest {

struct PngFile {
    bool decoded = false;
    std::string error;
    // From the IHDR chunk (the first chunk, right after the 8-byte signature).
    std::uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    // Decoded to 0xRRGGBB, row by row.
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    }
};

PngFile read_png(const std::string& path);

}  // namespace zortest
