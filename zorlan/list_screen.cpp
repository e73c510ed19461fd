#include "zorlan/list_screen.h"

#include <cstdio>
#include <cstring>

#include "book/address_record.h"
#include "platform/pc98/pc98_keys.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/frame.h"
#include "screen/geometry.h"
#include "screen/key_bar.h"
#include "screen/keyboard_input.h"
#include "screen/main_screen.h"
#include "screen/popup.h"
#include "zorlan/browse.h"
#include "zorlan/entry_form.h"
#include "zorlan/messages.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

namespace keys = platform::keys;

constexpr int kRows = kListRows;
namespace ar = address_record;

constexpr int kNameBytes24 = kListNameBytes;
constexpr int kRowBytes = kListRowBytes;
constexpr int kFirstRow = 6;  // screen row of list row 1
constexpr int kNumberColumn = 9;
constexpr int kNameColumn = 13, kTelColumn = 39, kFaxColumn = 57;
constexpr int kPhoneWidth = ar::TEL.width;
static_assert(ar::FAX.width == kPhoneWidth);

constexpr const char* kNameHeading = "      氏        名      ";
constexpr const char* kTelHeading = " 電  話  番  号 ";
constexpr const char* kFaxHeading = " Ｆ ａ ｘ 番 号 ";
constexpr int kHeadingRow = 5;
constexpr int kChoiceCellColumn = kPromptInputColumn, kChoiceCellWidth = 3;

constexpr char kBlanks[] = "                                                            ";

bool row_holds_name(int i) {
    RunState& run = run_state();
    return std::memcmp(run.list_page.rows[i], kBlanks, kRowBytes) != 0;
}

void draw_row(int i, const char* name, const char* tel, const char* fax) {
    const int row = kFirstRow + i;
    draw_field(row, kNameColumn, name, kNameBytes24, colours().field);
    draw_field(row, kTelColumn, tel, kPhoneWidth, colours().field);
    draw_field(row, kFaxColumn, fax, kPhoneWidth, colours().field);
}

void clear_rows() {
    RunState& run = run_state();
    std::memset(&run.list_page, ' ', sizeof run.list_page);
    for (int i = 0; i < kRows; ++i)
        draw_row(i, kBlanks, kBlanks, kBlanks);
}

// The entry in the work record into row i.
void fill_row(int i) {
    RunState& run = run_state();
    const char* entry = run.buffers.work_record;
    std::memcpy(run.list_page.rows[i], entry, kNameBytes24);
    draw_row(i, entry, entry + ar::TEL.offset, entry + ar::FAX.offset);
}

void draw_list_screen() {
    const ColourSet& c = colours();
    draw_key_bar(kKeyBarList, c.key_bar);
    draw_title_and_labels(true, c.label);
    draw_field(kHeadingRow, kNameColumn, kNameHeading, kNameBytes24, c.label);
    draw_field(kHeadingRow, kTelColumn, kTelHeading, kPhoneWidth, c.label);
    draw_field(kHeadingRow, kFaxColumn, kFaxHeading, kPhoneWidth, c.label);
    for (int i = 0; i < kRows; ++i) {
        char number[4];
        std::snprintf(number, sizeof number, "%2.1d", i + 1);
        draw_field(kFirstRow + i, kNumberColumn, number, 2, c.label);
    }
    draw_field(kPromptRow, kPromptLabelColumn, kBlanks, kPromptLabelWidth, c.list_prompt);
    draw_field(kPromptRow, kChoiceCellColumn, kBlanks, kChoiceCellWidth, c.list_prompt);
}

// 0, or -1 on a database error.
int first_page() {
    RunState& run = run_state();
    const char empty_key[kNameBytes24 + 1] = {};
    std::int16_t r = find_entry(empty_key);
    if (r > 0) {
        show_message(kMsgNoEntry);
        return 0;
    }
    if (r < 0) return -1;
    fill_row(0);
    std::memcpy(run.list_page.first_name, run.buffers.work_record, kNameBytes24);
    std::memcpy(run.list_page.last_name, run.buffers.work_record, kNameBytes24);
    for (int i = 1; i < kRows; ++i) {
        r = next_entry();
        if (r < 0) return -1;
        if (r > 0) break;
        fill_row(i);
        std::memcpy(run.list_page.last_name, run.buffers.work_record, kNameBytes24);
    }
    return 0;
}

// Looks a 24-byte name of the page up again: 0 found, 1 not (message shown), -1 error.
int look_up(const char* name) {
    char key[kNameBytes24 + 1] = {};
    std::memcpy(key, name, kNameBytes24);
    std::int16_t r = find_entry(key);
    if (r > 0) {
        show_message(kMsgNoEntry);
        return 1;
    }
    return r < 0 ? -1 : 0;
}

int previous_page() {
    RunState& run = run_state();
    if (!row_holds_name(0)) return 0;
    int r = look_up(run.list_page.first_name);
    if (r != 0) return r < 0 ? -1 : 0;
    clear_rows();
    fill_row(kRows - 1);
    std::memcpy(run.list_page.last_name, run.buffers.work_record, kNameBytes24);
    std::memcpy(run.list_page.first_name, run.buffers.work_record, kNameBytes24);
    for (int i = kRows - 2; i >= 0; --i) {
        std::int16_t s = previous_entry();
        if (s < 0) return -1;
        if (s > 0) break;
        fill_row(i);
        std::memcpy(run.list_page.first_name, run.buffers.work_record, kNameBytes24);
    }
    return 0;
}

int next_page() {
    RunState& run = run_state();
    if (!row_holds_name(kRows - 1)) return 0;
    int r = look_up(run.list_page.last_name);
    if (r != 0) return r < 0 ? -1 : 0;
    clear_rows();
    fill_row(0);
    std::memcpy(run.list_page.first_name, run.buffers.work_record, kNameBytes24);
    std::memcpy(run.list_page.last_name, run.buffers.work_record, kNameBytes24);
    for (int i = 1; i < kRows; ++i) {
        std::int16_t s = next_entry();
        if (s < 0) return -1;
        if (s > 0) break;
        fill_row(i);
        std::memcpy(run.list_page.last_name, run.buffers.work_record, kNameBytes24);
    }
    return 0;
}

int first_named_row() {
    for (int i = 0; i < kRows; ++i) {
        if (row_holds_name(i)) return i;
    }
    return -1;
}

void highlight(int i, bool on) {
    if (i < 0) return;
    highlight_field(kFirstRow + i, kNameColumn, kNameBytes24, on);
}

// The condition typed on the entry form becomes the selection condition.
void read_selection_condition() {
    RunState& run = run_state();
    char kept[kRecordBytes];
    copy_text_screen(0);
    blank_entry_forms(0);
    std::memcpy(kept, run.buffers.current_entry, kRecordBytes);
    std::memset(run.buffers.current_entry, 0, kRecordBytes);
    std::memset(run.buffers.work_record, 0, kRecordBytes);
    edit_entry_form(FormMode::condition);
    std::memcpy(run.buffers.current_entry, kept, kRecordBytes);
    std::memcpy(run.buffers.selection_condition, run.buffers.work_record, kRecordBytes);
    copy_text_screen(1);
}

// ESC: the name of the first row that holds one (unchanged when the list is empty).
void leave_list(char* chosen) {
    RunState& run = run_state();
    int i = first_named_row();
    if (i >= 0) std::memcpy(chosen, run.list_page.rows[i], kNameBytes24);
    restore_screen();
}

}  // namespace

int choose_row(const char* label) {
    draw_field(kPromptRow, kPromptLabelColumn, label, kPromptLabelWidth, colours().prompt);
    int cursor = first_named_row();
    highlight(cursor, true);
    for (;;) {
        move_cursor(kParkRow, kParkColumn);
        const std::uint16_t key = read_key(nullptr);
        clear_message_line();
        switch (key) {
            case keys::kEsc:
            case keys::function_key(1):
                return kRowCancelled;
            case keys::kReturn:
                return cursor >= 0 ? cursor : kRowCancelled;
            case keys::function_key(7):
            case keys::kRollUp:
            case keys::function_key(8):
            case keys::kRollDown: {
                highlight(cursor, false);
                const bool back = key == keys::function_key(7) || key == keys::kRollUp;
                if ((back ? previous_page() : next_page()) < 0) return -1;
                cursor = first_named_row();
                highlight(cursor, true);
                break;
            }
            case keys::kUp:
                if (cursor > 0 && row_holds_name(cursor - 1)) {
                    highlight(cursor, false);
                    --cursor;
                    highlight(cursor, true);
                }
                break;
            case keys::kDown:
                if (cursor >= 0 && cursor + 1 < kRows && row_holds_name(cursor + 1)) {
                    highlight(cursor, false);
                    ++cursor;
                    highlight(cursor, true);
                }
                break;
            default:
                break;
        }
    }
}

int list_entries(int with_selection, char* chosen) {
    RunState& run = run_state();
    std::memset(run.buffers.selection_condition, 0, kRecordBytes);
    show_notice(kMsgSelectionNotice, colours().key_bar);
    if (with_selection) read_selection_condition();

    clear_message_line();
    open_popup();
    draw_list_screen();
    clear_rows();
    if (first_page() < 0) return -1;

    for (;;) {
        move_cursor(kParkRow, kParkColumn);
        const std::uint16_t key = read_key(nullptr);
        clear_message_line();
        int result = 0;
        const char* label = nullptr;
        switch (key) {
            case keys::kEsc:
            case keys::function_key(1):
                leave_list(chosen);
                return 0;
            case keys::function_key(7):
            case keys::kRollUp:
                if (previous_page() < 0) return -1;
                continue;
            case keys::function_key(8):
            case keys::kRollDown:
                if (next_page() < 0) return -1;
                continue;
            case keys::function_key(3):
                result = kListSearch;
                label = "検索対象選択";
                break;
            case keys::function_key(4):
                result = kListDelete;
                label = "削除対象選択";
                break;
            case keys::function_key(5):
                result = kListUpdate;
                label = "更新対象選択";
                break;
            default:
                continue;
        }
        const int row = choose_row(label);
        if (row == -1) return -1;
        if (row == kRowCancelled) {
            leave_list(chosen);
            return 0;
        }
        std::memcpy(chosen, run.list_page.rows[row], kNameBytes24);
        restore_screen();
        return result;
    }
}

}  // namespace zorlan
