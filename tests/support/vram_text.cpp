#include "tests/support/vram_text.h"

#include "platform/pc98/jis_code.h"

namespace zortest {

void put_sjis(platform::TextVram& vram, int row, int column, std::string_view text,
              std::uint8_t attribute) {
    using platform::TextVram;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int at = TextVram::offset(row, column);
        if (c >= 0x81 && c != 0xA0 && !(c >= 0xA1 && c <= 0xDF) && i + 1 < text.size()) {
            const std::uint16_t jis =
                platform::jis::from_sjis(c, static_cast<unsigned char>(text[i + 1]));
            const auto first = static_cast<std::uint8_t>((jis >> 8) - 0x20);
            vram.characters[at] = first;
            vram.characters[at + 1] = static_cast<std::uint8_t>(jis);
            vram.characters[at + 2] = static_cast<std::uint8_t>(first + 0x80);
            vram.characters[at + 3] = static_cast<std::uint8_t>(jis);
            vram.attributes[at] = vram.attributes[at + 2] = attribute;
            column += 2;
            ++i;
        } else {
            vram.characters[at] = c;
            vram.characters[at + 1] = 0;
            vram.attributes[at] = attribute;
            ++column;
        }
    }
}

}  // namespace zortest
