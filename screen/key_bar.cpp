#include "screen/key_bar.h"

#include <cstring>

#include "screen/frame.h"
#include "screen/geometry.h"

namespace zor {

namespace {

// Set 0 main menu, 1 list screen, 2 main menu with SHIFT, 3 password screen.
#define ZOR_START_LABELS                                       \
    "終了登録検索削除更新出力BackNext常用一覧" \
    "終了    検索削除更新    BackNext        "         \
    "    メモ    M.FLMacr定義上書手動    選択"       \
    "終了                     Up Down        "

const char kStartLabels[] = ZOR_START_LABELS;
static_assert(sizeof kStartLabels == kKeyBarTableBytes + 1, "four sets of ten 4-byte labels");

}  // namespace

char key_bar_labels[kKeyBarTableBytes + 1] = ZOR_START_LABELS;
#undef ZOR_START_LABELS

void reset_key_bar_labels() {
    std::memcpy(key_bar_labels, kStartLabels, kKeyBarTableBytes);
}

void set_key_label(int set, int key, const char* label) {
    std::memcpy(key_bar_labels + 40 * set + 4 * (key - 1), label, kKeyLabelWidth);
}

void draw_key_bar(int set, int colour) {
    for (int i = 0; i < 10; ++i) {
        draw_field(kKeyBarRow, kKeyBarColumns[i], key_bar_labels + 40 * set + 4 * i, kKeyLabelWidth,
                   colour);
    }
}

}  // namespace zor
