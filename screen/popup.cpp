#include "screen/popup.h"

#include <cstring>

#include "platform/pc98/graphics.h"
#include "platform/pc98/text_vram.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/key_bar.h"
#include "screen/main_screen.h"

namespace zor {

namespace {
std::uint8_t* saved_characters = nullptr;
std::uint8_t* saved_attributes = nullptr;
}  // namespace

void attach_text_screen_save_areas(std::uint8_t* characters, std::uint8_t* attributes) {
    saved_characters = characters;
    saved_attributes = attributes;
}

void copy_text_screen(int direction) {
    if (saved_characters == nullptr || saved_attributes == nullptr) return;
    platform::TextVram& vram = platform::text_vram();
    if (direction == 0) {
        std::memcpy(saved_characters, vram.characters.data(), platform::kVramBytes);
        std::memcpy(saved_attributes, vram.attributes.data(), platform::kVramBytes);
    } else {
        std::memcpy(vram.characters.data(), saved_characters, platform::kVramBytes);
        std::memcpy(vram.attributes.data(), saved_attributes, platform::kVramBytes);
    }
}

void open_popup() {
    platform::Graphics& g = platform::graphics();
    copy_text_screen(0);
    g.set_active_page(1);
    g.set_visual_page(1);
    g.clear_screen();
    draw_empty_frame();
}

void restore_screen() {
    platform::Graphics& g = platform::graphics();
    g.clear_screen();
    g.set_active_page(0);
    draw_title_and_labels(false, colours().label);
    draw_key_bar(kKeyBarMainMenu, colours().key_bar);
    g.set_visual_page(0);
    copy_text_screen(1);
}

}  // namespace zor
