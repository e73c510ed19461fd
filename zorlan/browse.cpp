#include "zorlan/browse.h"

#include <cstring>

#include "book/address_record.h"
#include "db/engine.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/fep.h"
#include "screen/field_editor.h"
#include "screen/frame.h"
#include "screen/geometry.h"
#include "screen/line_input.h"
#include "screen/main_screen.h"
#include "zorlan/messages.h"
#include "zorlan/run_failure.h"
#include "zorlan/run_state.h"
#include "zorlan/visibility.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr int kKeyBytes = address_record::NAME.width;
constexpr const char* kSearchLabel = "検索対象氏名";

// Steps with next or previous until the entry in the work record may be shown.
std::int16_t settle(std::int16_t (*step)(const char*, char*, int)) {
    RunState& run = run_state();
    for (;;) {
        const char* entry = run.buffers.work_record;
        if (entry_visible(entry) && !entry_excluded(entry)) return 0;
        std::int16_t r = step(run.settings.address_database, run.buffers.work_record, kRecordBytes);
        if (r != 0) return r;
    }
}

// The key goes to the engine in the work buffer, which db_find scrambles.
char* key_buffer(const char* key, int length) {
    RunState& run = run_state();
    std::memset(run.buffers.work, 0, kKeyBytes + 1);
    std::memcpy(run.buffers.work, key, static_cast<std::size_t>(length));
    return run.buffers.work;
}

int key_length(const char* key) {
    const void* end = std::memchr(key, '\0', kKeyBytes);
    return end != nullptr ? static_cast<int>(static_cast<const char*>(end) - key) : kKeyBytes;
}

// Shows the work record in the upper form and the entry after it in the lower form.
std::int16_t show_from_work_record() {
    RunState& run = run_state();
    std::memset(run.buffers.current_entry, ' ', kRecordBytes);
    std::memset(run.buffers.following_entry, ' ', kRecordBytes);
    blank_entry_forms(0);
    show_entry(0, run.buffers.work_record);
    std::memcpy(run.buffers.current_entry, run.buffers.work_record, kRecordBytes);
    std::int16_t r = next_entry();
    if (r < 0) return r;
    if (r == 0) {
        show_entry(1, run.buffers.work_record);
        std::memcpy(run.buffers.following_entry, run.buffers.work_record, kRecordBytes);
    }
    return 0;
}

// The name typed at the prompt, into the search-name buffer.
void ask_search_name() {
    RunState& run = run_state();
    draw_field(kPromptRow, kPromptLabelColumn, kSearchLabel,
               static_cast<int>(std::strlen(kSearchLabel)), colours().prompt);
    if (run.settings.input_method == kAutomatic) fep_on();
    char* name = run.buffers.search_name;
    std::memset(name, 0, kSearchNameBytes);
    if (run.settings.input_mode == kOverwrite) {
        edit_field(kPromptRow, kPromptInputColumn, name, kSearchNameBytes, colours().input, false);
    } else {
        char line[kSearchNameBytes];
        move_cursor(kPromptRow, kPromptInputColumn);
        read_line(line, kSearchNameBytes, false);
        std::memcpy(name, line, std::strlen(line));
    }
    if (run.settings.input_method == kAutomatic) fep_off();
    blank_prompt_line();
}

// The end of a search and of Next: "該当データ無し" when nothing was found, -1 on a
// database error, else the entry found and its successor in the two forms.
int show_found_entry(std::int16_t found) {
    if (found > 0) {
        show_message(kMsgNoEntry);
        return 0;
    }
    if (found < 0) return -1;
    return show_from_work_record() < 0 ? -1 : 0;
}

}  // namespace

std::int16_t find_entry(const char* key) {
    RunState& run = run_state();
    const int length = key_length(key);
    std::int16_t r;
    if (length == 0) {
        r = db_first(run.settings.address_database, run.buffers.work_record, kRecordBytes);
    } else {
        r = db_find(run.settings.address_database, key_buffer(key, length), run.buffers.work_record,
                    kRecordBytes);
    }
    if (r == 0) r = settle(db_next);
    return note_database_result(r, run.settings.address_database);
}

std::int16_t next_entry() {
    RunState& run = run_state();
    std::int16_t r = db_next(run.settings.address_database, run.buffers.work_record, kRecordBytes);
    if (r == 0) r = settle(db_next);
    return note_database_result(r, run.settings.address_database);
}

std::int16_t previous_entry() {
    RunState& run = run_state();
    std::int16_t r = db_prev(run.settings.address_database, run.buffers.work_record, kRecordBytes);
    if (r == 0) r = settle(db_prev);
    return note_database_result(r, run.settings.address_database);
}

int search_entries(int mode, const char* name) {
    RunState& run = run_state();
    clear_message_line();
    char key[kKeyBytes + 1] = {};
    if (mode == kSearchAsk) {
        ask_search_name();
        std::memcpy(key, run.buffers.search_name, kSearchNameBytes);
        std::memset(run.buffers.work_record, 0, kRecordBytes);
    } else if (mode == kSearchName) {
        std::memcpy(key, name, kKeyBytes);
    }
    return show_found_entry(find_entry(key));
}

int show_following() {
    RunState& run = run_state();
    clear_message_line();
    char key[kKeyBytes + 1] = {};
    std::memcpy(key, run.buffers.following_entry, kKeyBytes);
    return show_found_entry(find_entry(key));
}

int show_preceding() {
    RunState& run = run_state();
    clear_message_line();
    char key[kKeyBytes + 1] = {};
    std::memcpy(key, run.buffers.current_entry, kKeyBytes);
    std::int16_t r = find_entry(key);
    if (r > 0) {
        show_message(kMsgNoEntry);
        return 0;
    }
    if (r < 0) return -1;
    std::memset(run.buffers.current_entry, ' ', kRecordBytes);
    std::memset(run.buffers.following_entry, ' ', kRecordBytes);
    blank_entry_forms(0);
    show_entry(1, run.buffers.work_record);
    std::memcpy(run.buffers.following_entry, run.buffers.work_record, kRecordBytes);
    r = previous_entry();
    if (r < 0) return -1;
    if (r == 0) {
        show_entry(0, run.buffers.work_record);
        std::memcpy(run.buffers.current_entry, run.buffers.work_record, kRecordBytes);
    }
    return 0;
}

}  // namespace zorlan
