#include "screen/main_screen.h"

#include <algorithm>
#include <cstring>

#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/geometry.h"
#include "screen/key_bar.h"
#include "screen/text_writer.h"

namespace zor {

namespace ar = address_record;

const FormField kFormTextField[kFormTextFields] = {
    {ar::NAME, 4, 16}, {ar::TEL, 6, 16},  {ar::FAX, 6, 48},   {ar::NO, 7, 16},
    {ar::ADR1, 8, 16}, {ar::ADR2, 9, 16}, {ar::ETC1, 10, 16}, {ar::ETC2, 11, 16},
};

namespace {

struct FormLabel {
    const char* text;
    int row, column;
};

const FormLabel kFormLabels[] = {
    {"氏    名", 4, 6}, {"電話番号", 6, 6}, {"Ｆａｘ番号", 6, 36},
    {"郵便番号", 7, 6}, {"住    所", 8, 6}, {"備    考", 10, 6},
};

constexpr const char* kMarkLabel = "検索分類  ";
constexpr const char* kGroupLabel = "検索区分  ";
constexpr int kMarkLabelColumn = 36, kGroupLabelColumn = 51, kCategoryLabelWidth = 10;

constexpr char kBlanks[] =
    "                                                            "
    "                                                            ";
static_assert(sizeof kBlanks > 60);

void draw_own_length(int row, int column, const char* text, int colour) {
    draw_field(row, column, text, static_cast<int>(std::strlen(text)), colour);
}

void blank_form(int form) {
    const int down = form * kLowerFormOffset;
    for (const FormField& f : kFormTextField) {
        draw_field(f.row + down, f.column, kBlanks, f.field.width, colours().field);
    }
}

}  // namespace

void draw_main_screen(bool clear_spare_page) {
    const ColourSet& c = colours();
    draw_frame(clear_spare_page);
    draw_title_and_labels(false, c.label);
    draw_key_bar(kKeyBarMainMenu, c.key_bar);
    blank_entry_forms(0);
    blank_prompt_line();
    draw_category_labels(1, 7);
    clear_message_line();
}

void draw_title_and_labels(bool title_only, int label_colour) {
    draw_field(kTitleRow, kTitleColumn, kTitle, kTitleWidth, colours().field);
    draw_field(kVersionRow, kVersionColumn, kVersion, kVersionWidth, colours().heading);
    if (title_only) return;
    for (int form = 0; form < 2; ++form) {
        for (const FormLabel& l : kFormLabels) {
            draw_own_length(l.row + form * kLowerFormOffset, l.column, l.text, label_colour);
        }
    }
}

void blank_entry_forms(int which) {
    if (which == 0 || which == 1) blank_form(0);
    if (which == 0 || which == 2) blank_form(1);
}

void show_entry(int form, const char* record) {
    const int down = form * kLowerFormOffset;
    for (const FormField& f : kFormTextField) {
        draw_field(f.row + down, f.column, record + f.field.offset, f.field.width, colours().field);
    }
}

void draw_category_labels(int mode, int colour, char mark) {
    switch (mode) {
        case 0:
            draw_own_length(kCategoryRow, kMarkLabelColumn, kMarkLabel, colours().label);
            draw_own_length(kCategoryRow, kGroupLabelColumn, kGroupLabel, colours().label);
            break;
        case 1:
            draw_field(kCategoryRow, kMarkLabelColumn, kBlanks, kCategoryLabelWidth, colour);
            draw_field(kCategoryRow, kMarkColumn, kBlanks, 1, colour);
            draw_field(kCategoryRow, kGroupLabelColumn, kBlanks, kCategoryLabelWidth, colour);
            draw_field(kCategoryRow, kGroupColumn, kBlanks, 1, colour);
            break;
        case 2:
            draw_own_length(kCategoryRow, kMarkLabelColumn, kMarkLabel, colours().label);
            draw_field(kCategoryRow, kMarkColumn, &mark, 1, colour);
            break;
        default:
            break;
    }
}

void blank_prompt_line() {
    draw_field(kPromptRow, kPromptLabelColumn, kBlanks, kPromptLabelWidth, kBlankPromptColour);
    draw_field(kPromptRow, kPromptInputColumn, kBlanks, kPromptInputWidth, kBlankPromptColour);
}

void show_prompt(const char* label, const char* text, int colour) {
    const int length = static_cast<int>(std::strlen(label));
    draw_field(kPromptRow, kPromptLabelColumn, label, length, colour);
    draw_field(kPromptRow, kPromptLabelColumn + length + 2, text, kPromptInputWidth, colour);
}

void clear_message_line() {
    draw_field(kMessageRow, kMessageColumn, kBlanks, kMessageWidth, colours().message);
}

void show_message(const char* text) {
    put_text(kMessageRow, kMessageColumn, text, static_cast<int>(std::strlen(text)),
             colours().message);
}

void show_notice(const char* text, int colour) {
    char line[kMessageWidth];
    std::memset(line, ' ', sizeof line);
    std::memcpy(line, text, std::min(std::strlen(text), sizeof line));
    draw_field(kMessageRow, kMessageColumn, line, kMessageWidth, colour);
}

}  // namespace zor
