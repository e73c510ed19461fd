// 更新: the current entry changed through the form, its name included.
#include <cstring>

#include "book/address_record.h"
#include "screen/colours.h"
#include "screen/main_screen.h"
#include "zorlan/book_writes.h"
#include "zorlan/entry_form.h"
#include "zorlan/entry_operations.h"
#include "zorlan/messages.h"
#include "zorlan/run_failure.h"
#include "zorlan/run_state.h"
#include "zorlan/target_prompt.h"

namespace zorlan {

using namespace zor;

namespace {

namespace ar = address_record;

constexpr const char* kUpdateLabel = "更新対象氏名";

}  // namespace

int update_entry() {
    RunState& run = run_state();
    const int choice = target_prompt(kUpdateLabel, TargetEsc::cancels);
    if (choice < 0) return -1;
    if (choice == kTargetCancel || !current_entry_named()) return 0;

    char* work = run.buffers.work_record;
    const char* current = run.buffers.current_entry;
    ar::encode({}, work);  // empty, to be filled from the form
    draw_category_labels(2, colours().field, current[ar::kClassificationMark.offset]);
    if (edit_entry_form(FormMode::update) < 0) return -1;

    // A rename stores the new name before it deletes the old one: a failure in between
    // leaves the entry under both names, never under neither.
    const char* book = run.settings.address_database;
    if (note_database_result(store_record(work), book) < 0) return -1;
    if (std::memcmp(work, current, ar::NAME.width) != 0 &&
        note_database_result(delete_record(current), book) < 0) {
        return -1;
    }
    if (note_database_result(flush_book(), book) < 0) return -1;

    std::memcpy(run.buffers.current_entry, work, kRecordBytes);
    draw_category_labels(1, kErasedLabelColour);
    show_notice(kMsgUpdated, kNoticeColour);
    return 0;
}

}  // namespace zorlan
