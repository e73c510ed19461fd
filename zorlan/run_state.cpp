#include "zorlan/run_state.h"

#include "db/book_lock.h"
#include "db/engine.h"
#include "platform/os/file_system.h"
#include "platform/pc98/machine.h"
#include "screen/screen_state.h"

namespace zorlan {

RunState& run_state() {
    static RunState state;
    return state;
}

void reset_run() {
    zor::db_close_all();
    zor::unlock_book(platform::file_system(), run_state().book_lock);
    free_working_buffers();
    run_state() = RunState{};
    zor::reset_screen_state();
    platform::reset_machine();
}

}  // namespace zorlan
