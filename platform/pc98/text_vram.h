// Text VRAM of the PC-98: the character plane (segment A000h) and the attribute plane
// (A200h), 4096 bytes each.  The cell at 0-based row y, column x is at offset y*160 + x*2:
// a 16-bit character word (a single-byte character is the byte then 00h; a double-byte
// character's left cell holds JIS first byte - 20h then the second byte, its right cell
// the same first byte + 80h) and the attribute byte at the even address.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr int kTextRows = 25;
constexpr int kTextColumns = 80;
constexpr int kVramBytes = 4096;

// Attribute bits.
constexpr std::uint8_t kAttrVisible = 0x01;
constexpr std::uint8_t kAttrBlink = 0x02;
constexpr std::uint8_t kAttrReverse = 0x04;
constexpr std::uint8_t kAttrUnderline = 0x08;
constexpr std::uint8_t kAttrBlue = 0x20;
constexpr std::uint8_t kAttrRed = 0x40;
constexpr std::uint8_t kAttrGreen = 0x80;

struct TextVram {
    std::array<std::uint8_t, kVramBytes> characters{};
    std::array<std::uint8_t, kVramBytes> attributes{};

    static constexpr int offset(int row, int column) { return row * 160 + column * 2; }
    // Blanks every cell (spaces, attribute E1h: visible white), as clearing the screen does.
    void clear();
    // Counts the clears, so the console emulation can home its cursor as a clear of the
    // screen does (not part of the VRAM copies).
    std::uint32_t clears = 0;
};

// The one text screen of the machine.
TextVram& text_vram();

}  // namespace platform
