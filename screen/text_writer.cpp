#include "screen/text_writer.h"

#include <cstring>

#include "platform/os/sjis.h"
#include "platform/pc98/jis_code.h"
#include "platform/pc98/text_vram.h"

namespace zor {

namespace {

// Room for the longest text any screen writes (a message line, a list row).
constexpr int kScratchBytes = 256;

void put_cell(int offset, std::uint8_t first, std::uint8_t second, std::uint8_t attribute) {
    if (offset < 0 || offset + 1 >= platform::kVramBytes) return;
    platform::TextVram& vram = platform::text_vram();
    vram.characters[offset] = first;
    vram.characters[offset + 1] = second;
    vram.attributes[offset] = attribute;
}

}  // namespace

void put_text(int row, int column, const char* text, int length, int colour) {
    if (length <= 0) return;
    unsigned char scratch[kScratchBytes];
    if (length > kScratchBytes) length = kScratchBytes;
    std::memcpy(scratch, text, static_cast<std::size_t>(length));

    const std::uint8_t attribute = kTextAttributes[colour & 0x0F];
    int offset = platform::TextVram::offset(row - 1, column - 1);
    for (int i = 0; i < length; ++i) {
        unsigned char c = scratch[i];
        // A control character in a stored value (a TAB, a line feed from a file made
        // elsewhere) is one blank, so that it never draws beyond its field.
        if ((c > 0 && c < 0x20) || c == 0x7F) c = ' ';
        if (i + 1 < length && platform::sjis::is_lead_byte(c) &&
            platform::sjis::is_trail_byte(scratch[i + 1])) {
            std::uint16_t jis = platform::jis::from_sjis(c, scratch[i + 1]);
            auto first = static_cast<std::uint8_t>((jis >> 8) - 0x20);
            auto second = static_cast<std::uint8_t>(jis & 0xFF);
            put_cell(offset, first, second, attribute);
            put_cell(offset + 2, static_cast<std::uint8_t>(first + 0x80), second, attribute);
            offset += 4;
            ++i;
        } else {
            put_cell(offset, c, 0, attribute);
            offset += 2;
        }
    }
}

void set_reverse(int row, int column, int count, bool on) {
    platform::TextVram& vram = platform::text_vram();
    for (int i = 0; i < count; ++i) {
        const int offset = platform::TextVram::offset(row - 1, column - 1 + i);
        if (offset < 0 || offset >= platform::kVramBytes) return;
        std::uint8_t& a = vram.attributes[offset];
        a = static_cast<std::uint8_t>(on ? a | platform::kAttrReverse
                                         : a & ~platform::kAttrReverse);
    }
}

}  // namespace zor
