// 削除: the current entry out of the address database.
#include "db/engine.h"
#include "screen/colours.h"
#include "screen/main_screen.h"
#include "zorlan/book_writes.h"
#include "zorlan/entry_operations.h"
#include "zorlan/messages.h"
#include "zorlan/run_failure.h"
#include "zorlan/run_state.h"
#include "zorlan/target_prompt.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr const char* kDeleteLabel = "削除対象氏名";

}  // namespace

int delete_entry() {
    RunState& run = run_state();
    const int choice = target_prompt(kDeleteLabel, TargetEsc::cancels);
    if (choice < 0) return -1;
    if (choice == kTargetCancel || !current_entry_named()) return 0;

    // The current entry keeps the deleted entry's data: the next prompt offers it again.
    const std::int16_t deleted = note_database_result(delete_record(run.buffers.current_entry),
                                                      run.settings.address_database);
    if (deleted < 0) return -1;
    // Nothing to flush when the name was gone already; the notice comes all the same.
    if (deleted == db_changed &&
        note_database_result(flush_book(), run.settings.address_database) < 0) {
        return -1;
    }
    blank_entry_forms(1);
    show_notice(kMsgDeleted, kNoticeColour);
    return 0;
}

}  // namespace zorlan
