// The standard arithmetic between a Shift-JIS double-byte character and its JIS X 0208
// code (first byte 21h-7Eh, second byte 21h-7Eh), both ways.  Text VRAM keeps the JIS
// form; everything else in the system speaks Shift-JIS.
#pragma once

#include <cstdint>

namespace platform::jis {

// JIS code as (first << 8) | second for a Shift-JIS lead and trail byte.
constexpr std::uint16_t from_sjis(unsigned char lead, unsigned char trail) {
    int s1 = lead >= 0xE0 ? lead - 0x40 : lead;
    int j1 = (s1 - 0x81) * 2 + 0x21;
    int j2;
    if (trail >= 0x9F) {
        ++j1;
        j2 = trail - 0x7E;
    } else {
        j2 = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    return static_cast<std::uint16_t>((j1 << 8) | j2);
}

// Shift-JIS lead and trail byte for a JIS code; returns false when either byte lies
// outside 21h-7Eh.
constexpr bool to_sjis(unsigned char j1, unsigned char j2, unsigned char& lead,
                       unsigned char& trail) {
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return false;
    int s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
    int s2;
    if (j1 & 1) {
        s2 = j2 + (j2 >= 0x60 ? 0x20 : 0x1F);
    } else {
        s2 = j2 + 0x7E;
    }
    lead = static_cast<unsigned char>(s1);
    trail = static_cast<unsigned char>(s2);
    return true;
}

}  // namespace platform::jis
