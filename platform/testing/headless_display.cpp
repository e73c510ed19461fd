#include "platform/testing/headless_display.h"

#include <cstdio>
#include <vector>

namespace platform {

namespace {

std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(std::vector<unsigned char>& out, const char* type,
           const std::vector<unsigned char>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// zlib data made of stored (uncompressed) deflate blocks.
std::vector<unsigned char> stored_zlib(const std::vector<unsigned char>& raw) {
    std::vector<unsigned char> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n & 0xFF));
        z.push_back(static_cast<unsigned char>(n >> 8));
        z.push_back(static_cast<unsigned char>(~n & 0xFF));
        z.push_back(static_cast<unsigned char>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);
    return z;
}

}  // namespace

void HeadlessDisplay::present() {
    compositor_.compose(text_vram(), graphics(), frame_);
    frame_.cursor_row = row_;
    frame_.cursor_column = column_;
    ++presents_;
}

std::string HeadlessDisplay::text_at(int row, int column, int width) const {
    std::string out;
    for (int c = column; c < column + width && c < kTextColumns; ++c) {
        const Cell& cell = frame_.at(row, c);
        if (!(cell.attribute & kAttrVisible)) {
            out += cell.text.empty() ? "" : (cell.wide ? "  " : " ");
        } else {
            out += cell.text;
        }
    }
    return out;
}

std::string HeadlessDisplay::row_text(int row) const {
    return text_at(row, 0, kTextColumns);
}

bool HeadlessDisplay::write_png(const std::string& path) const {
    const Graphics& g = graphics();
    const int page = g.visual_page();
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(kGraphicsHeight) * (1 + kGraphicsWidth * 3));
    for (int y = 0; y < kGraphicsHeight; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < kGraphicsWidth; ++x) {
            const Cell& cell = frame_.at(y / 16 < kTextRows ? y / 16 : kTextRows - 1, x / 8);
            PaletteValue v = frame_.graphics ? g.palette(g.pixel(page, x, y)) : 0;
            // A cell with a character shows a bar of its text colour across the middle
            // of the cell (the picture has no font).
            const Cell& owner =
                cell.text.empty() && x / 8 > 0 ? frame_.at(y / 16, x / 8 - 1) : cell;
            const bool ink = (owner.attribute & kAttrVisible) && !owner.text.empty() &&
                             owner.text != " " && y % 16 >= 4 && y % 16 <= 11 && x % 8 != 7;
            if (ink) v = attribute_colour(owner.attribute);
            raw.push_back(static_cast<unsigned char>(((v >> 16) & 0x0F) * 0x11));
            raw.push_back(static_cast<unsigned char>(((v >> 8) & 0x0F) * 0x11));
            raw.push_back(static_cast<unsigned char>((v & 0x0F) * 0x11));
        }
    }
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, kGraphicsWidth);
    put32(header, kGraphicsHeight);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", stored_zlib(raw));
    chunk(png, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace platform
