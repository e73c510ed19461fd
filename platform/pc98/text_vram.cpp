#include "platform/pc98/text_vram.h"

namespace platform {

void TextVram::clear() {
    ++clears;
    for (int i = 0; i < kVramBytes; i += 2) {
        characters[i] = ' ';
        characters[i + 1] = 0;
        attributes[i] = 0xE1;
        attributes[i + 1] = 0;
    }
}

TextVram& text_vram() {
    static TextVram vram = [] {
        TextVram v;
        v.clear();
        return v;
    }();
    return vram;
}

}  // namespace platform
