#include "zorlan/entry_form.h"

#include <cstring>

#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/fep.h"
#include "screen/field_editor.h"
#include "screen/frame.h"
#include "screen/line_input.h"
#include "screen/main_screen.h"
#include "zorlan/book_writes.h"
#include "zorlan/message_until_key.h"
#include "zorlan/messages.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr int kWidestField = 60;

struct FieldPlace {
    int offset, width, row, column;
    bool japanese;  // the input method is on while it is read
};

FieldPlace text_field(int i) {
    const FormField& f = kFormTextField[i];
    // Name, the address lines and the remarks lines take Japanese text.
    const bool japanese = i == 0 || i >= 4;
    return {f.field.offset, f.field.width, f.row, f.column, japanese};
}

const FieldPlace kMarkField{address_record::kClassificationMark.offset,
                            address_record::kClassificationMark.width, kCategoryRow, kMarkColumn,
                            false};
const FieldPlace kGroupField{address_record::kGroupCode.offset, address_record::kGroupCode.width,
                             kCategoryRow, kGroupColumn, false};

// Reads one field; true when a value was typed (false: the old value is kept).  The typed
// bytes are in the work record at the field's offset.
bool read_field(const FieldPlace& f) {
    RunState& run = run_state();
    char* target = run.buffers.work_record + f.offset;
    const char* old_value = run.buffers.current_entry + f.offset;
    const bool switch_method = f.japanese && run.settings.input_method == kAutomatic;
    if (switch_method) fep_on();

    bool typed = false;
    if (run.settings.input_mode == kOverwrite) {
        char field[kWidestField];
        std::memcpy(field, old_value, static_cast<std::size_t>(f.width));
        if (edit_field(f.row, f.column, field, f.width, colours().input, false) == kFieldReturn) {
            const void* end = std::memchr(field, '\0', static_cast<std::size_t>(f.width));
            const std::size_t n =
                end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field)
                               : static_cast<std::size_t>(f.width);
            std::memcpy(target, field, n);
            typed = true;
        }
    } else {
        // The line input takes one byte fewer than its maximum, so a one-byte field gets
        // a maximum of 2: a maximum of 1 would leave nothing to type.
        char line[kWidestField + 1];
        move_cursor(f.row, f.column);
        read_line(line, f.width > 1 ? f.width : 2, false);
        const std::size_t n = std::strlen(line);
        if (n > 0) {
            std::memcpy(target, line, n);
            typed = true;
        }
    }
    if (!typed) std::memcpy(target, old_value, static_cast<std::size_t>(f.width));
    if (switch_method) fep_off();
    return typed;
}

// The line input leaves its echo behind: the field shows the work record again.
void redraw_after_line_input(const FieldPlace& f) {
    RunState& run = run_state();
    if (run.settings.input_mode != kRetype) return;
    draw_field(f.row, f.column, run.buffers.work_record + f.offset, f.width, colours().field);
}

void read_text_field(int i) {
    const FieldPlace f = text_field(i);
    read_field(f);
    redraw_after_line_input(f);
}

void read_mark() {
    RunState& run = run_state();
    namespace ar = address_record;
    char* mark = run.buffers.work_record + ar::kClassificationMark.offset;
    if (read_field(kMarkField))
        *mark = *mark == ' ' || *mark == ar::kNotMarked ? ar::kNotMarked : ar::kMarked;
    run.buffers.current_entry[ar::kClassificationMark.offset] = *mark;
    redraw_after_line_input(kMarkField);
}

bool is_blank(const char* field, int width) {
    for (int i = 0; i < width; ++i) {
        if (field[i] != ' ' && field[i] != '\0') return false;
    }
    return true;
}

// The name of an update: asked until it is the entry's own or one the book does not hold.
// A name of blanks keeps the entry's own: the screens pass over a blank entry, so it could
// never be updated or deleted again.  0, or the negative result of the lookup.
int read_new_name() {
    RunState& run = run_state();
    const FieldPlace name = text_field(0);
    char* typed = run.buffers.work_record + name.offset;
    const char* own = run.buffers.current_entry + name.offset;
    const auto width = static_cast<std::size_t>(name.width);
    bool refused = false;
    for (;;) {
        {
            MessageUntilKey keep_refusal(refused);
            read_text_field(0);
        }
        if (is_blank(typed, name.width)) {
            std::memcpy(typed, own, width);
            draw_field(name.row, name.column, own, name.width, colours().field);
        }
        if (std::memcmp(typed, own, width) == 0) return 0;
        const std::int16_t found = find_registered_name(typed);
        if (found < 0) return found;
        if (found > 0) return 0;
        show_message(kMsgNameTaken);
        refused = true;
        // Asked afresh: what the line input leaves untyped is blank again, not the refused name.
        std::memset(typed, ' ', width);
        draw_field(name.row, name.column, own, name.width, colours().field);
    }
}

}  // namespace

int edit_entry_form(FormMode mode) {
    RunState& run = run_state();
    if (mode == FormMode::update) {
        const int r = read_new_name();
        if (r < 0) return r;
    } else if (mode == FormMode::condition) {
        read_text_field(0);
    }
    for (int i = 1; i <= 3; ++i)
        read_text_field(i);
    if (mode != FormMode::condition) read_mark();
    if (mode == FormMode::registration) read_field(kGroupField);
    // An update never changes the group code: it stays the one given at registration.
    if (mode == FormMode::update) {
        run.buffers.work_record[kGroupField.offset] = run.buffers.current_entry[kGroupField.offset];
    }
    for (int i = 4; i < kFormTextFields; ++i)
        read_text_field(i);
    return 0;
}

void read_entry_name() {
    read_text_field(0);
}

}  // namespace zorlan
