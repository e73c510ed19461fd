// The recovery (zorbat -@, and -r after a check that found a difference): the book rebuilt
// from its record file alone, every record slot from 2 on stored again (but a slot of zero
// bytes, which holds no record: record_source.h), so entries deleted since the last
// reorganisation come back; the password table in slot 1 comes along.  Of
// two slots under one name the later one is kept, as storing them in slot order keeps it.
// It reads a verified work copy and builds beside the book (zorbat/rebuild.h).
#include <vector>

#include "platform/os/console.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/modes.h"
#include "zorbat/base/run_state.h"
#include "zorbat/rebuild/jobs.h"
#include "zorbat/rebuild/rebuild.h"
#include "zorbat/rebuild/record_source.h"

namespace zorbat {

namespace {

using platform::out_printf;

constexpr int kCountsRow = 12;

}  // namespace

std::int16_t recover_database() {
    RunState& run = run_state();
    out_printf("%s", kMsgRecoveryStart);
    Rebuild rebuild(run.mode);
    const std::string copy = work_copies(rebuild_option(run.mode))[0];
    if (!rebuild.make_work_copy(run.address_base + ".rec", copy)) return -1;
    RecordSource records;
    if (records.open(copy) != 0) {
        out_printf("%s", kMsgFileOpenError);
        rebuild.drop_work_copies();
        return -1;
    }
    std::vector<std::uint32_t> slots(records.entry_slots());
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        slots[i] = i + 2;
    return rebuild.build(records, slots, kCountsRow);
}

}  // namespace zorbat
