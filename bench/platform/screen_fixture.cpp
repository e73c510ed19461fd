#include "bench/platform/screen_fixture.h"

#include <cstring>

#include "platform/pc98/graphics.h"
#include "platform/pc98/text_vram.h"
#include "tests/support/vram_text.h"

namespace bench {

namespace {

// A field box as the screen code draws one (row, column 1-based; width in cells).
void field(int row, int column, int width, const char* text, std::uint8_t attribute) {
    platform::Graphics& g = platform::graphics();
    const int x0 = 8 * (column - 2), y0 = 16 * (row - 1) + 1;
    const int x1 = 8 * (width + 2) + x0 - 1, y1 = y0 + 15;
    g.set_color(7);
    g.move_to(x0, y0);
    g.line_to(x1, y0);
    g.set_color(0);
    g.line_to(x1, y1);
    g.line_to(x0, y1);
    g.fill_rect(x0 + 1, y0 + 1, x1 - 1, y0 + 14, 2);
    g.set_color(7);
    g.line_to(x0, y0);
    zortest::put_sjis(platform::text_vram(), row - 1, column - 1, text, attribute);
}

constexpr int kKeyColumns[10] = {7, 14, 21, 28, 35, 44, 51, 58, 65, 72};
const char* const kKeyLabels[10] = {"終了", "登録", "検索", "削除", "更新",
                                    "出力", "Back", "Next", "常用", "一覧"};

}  // namespace

void draw_key_bar_box(int index) {
    field(25, kKeyColumns[index], 4, kKeyLabels[index], 0xC1);
}

void draw_main_screen() {
    platform::Graphics& g = platform::graphics();
    g.set_mode(0x55);
    g.set_active_page(0);
    g.set_visual_page(0);
    g.clear_screen();
    g.remap_palette(8, 0x040404);
    g.remap_palette(2, 0x060606);
    g.set_background(0x040404);
    g.fill_rect(0, 0, 640, 400, 8);
    for (int i = 0; i < 3; ++i)
        g.draw_rect(i, i, 639 - i, 399 - i, 2);
    g.remap_palette(7, 0x0A0A0A);
    field(2, 29, 14, "住    所    録", 0x81);
    field(2, 55, 22, "Ver 2.50   By Q.Harubo", 0xC1);
    for (int form = 0; form < 2; ++form) {
        const int r = 4 + form * 10;
        field(r, 6, 8, "氏    名", 0xA1);
        field(r, 16, 24, "山田  太郎              ", 0x81);
        field(r + 2, 6, 8, "電話番号", 0xA1);
        field(r + 2, 16, 16, "03-1234-5678    ", 0x81);
        field(r + 2, 36, 10, "Ｆａｘ番号", 0xA1);
        field(r + 2, 48, 16, "03-1234-5679    ", 0x81);
        field(r + 3, 6, 8, "郵便番号", 0xA1);
        field(r + 3, 16, 16, "100-0001        ", 0x81);
        field(r + 4, 6, 8, "住    所", 0xA1);
        field(r + 4, 16, 60, "東京都千代田区千代田１－１                                  ", 0x81);
        field(r + 5, 16, 60, "千代田マンション１０１号                                    ", 0x81);
        field(r + 6, 6, 8, "備    考", 0xA1);
        field(r + 6, 16, 60, "○印は常用、①は第一区分                                    ", 0x81);
        field(r + 7, 16, 60, "                                                            ", 0x81);
    }
    for (int i = 0; i < 10; ++i)
        draw_key_bar_box(i);
}

}  // namespace bench
