// 登録: a new entry, its name asked first and checked against the whole book.
#include <cstring>

#include "book/address_record.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/main_screen.h"
#include "zorlan/book_writes.h"
#include "zorlan/entry_form.h"
#include "zorlan/entry_operations.h"
#include "zorlan/message_until_key.h"
#include "zorlan/messages.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

namespace ar = address_record;

constexpr int kStoreFailed = 1;
constexpr char kBlanks[ar::NAME.width + 1] = "                        ";

// The name into the work record until it is one the book does not hold; false when it was
// left blank (nothing to register).  A lookup that fails counts as a failed registration.
bool ask_new_name(std::int16_t& lookup) {
    RunState& run = run_state();
    const FormField& name = kFormTextField[0];
    bool refused = false;
    for (;;) {
        // The refusal stays on the message line until the next key.
        if (!refused) clear_message_line();
        std::memset(run.buffers.work_record + ar::NAME.offset, ' ', ar::NAME.width);
        draw_field(name.row, name.column, kBlanks, ar::NAME.width, colours().field);
        {
            MessageUntilKey keep_refusal(refused);
            read_entry_name();
        }
        if (name_is_blank(run.buffers.work_record)) {
            if (refused) clear_message_line();
            return false;
        }
        lookup = find_registered_name(run.buffers.work_record);
        if (lookup != 0) return true;
        show_message(kMsgNameTaken);
        refused = true;
    }
}

}  // namespace

int register_entry() {
    RunState& run = run_state();
    blank_entry_forms(0);
    clear_message_line();
    draw_category_labels(0, colours().label);
    address_record::encode({}, run.buffers.current_entry);  // a new, empty entry
    address_record::encode({}, run.buffers.work_record);

    std::int16_t lookup = 1;
    if (ask_new_name(lookup)) {
        std::int16_t stored = lookup;
        if (lookup > 0) {
            const FormField& name = kFormTextField[0];
            draw_field(name.row, name.column, run.buffers.work_record, ar::NAME.width,
                       colours().field);
            clear_message_line();
            edit_entry_form(FormMode::registration);
            std::memcpy(run.buffers.current_entry, run.buffers.work_record, kRecordBytes);
            stored = store_record(run.buffers.work_record);
            if (stored >= 0) {
                stored = flush_book();
                if (stored < 0) take_back_store();
            }
        }
        if (stored < 0) {
            // Not stored, or not surely on the disk: the user must not think it is.
            show_message(kMsgNotRegistered);
            return kStoreFailed;
        }
        show_notice(kMsgRegistered, kNoticeColour);
    }
    draw_category_labels(1, kErasedLabelColour);
    return 0;
}

}  // namespace zorlan
