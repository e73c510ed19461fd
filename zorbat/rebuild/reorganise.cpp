// The reorganisation (zorbat -s): every entry of the key file's chain stored again in key
// order into a new book, which drops deleted entries and rebuilds the key file; the password
// table in slot 1 comes along.  It reads verified work copies and builds beside the book
// (zorbat/rebuild.h).
//
// It needs the chain: one that cannot be followed to its end (a loop, a link outside the
// file or to a freed block or to a block not carrying its number, an entry without its
// record) would lose the entries beyond, and a key file that cannot account for the record
// file's entries (missing, cut inside or to its header) would lose them all, so the book is
// left as it is and the forced recovery named, which needs only the record file.
#include <vector>

#include "book/address_record.h"
#include "db/lost_key_file.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/modes.h"
#include "zorbat/base/run_state.h"
#include "zorbat/rebuild/jobs.h"
#include "zorbat/rebuild/key_image.h"
#include "zorbat/rebuild/rebuild.h"
#include "zorbat/rebuild/record_source.h"

namespace zorbat {

namespace {

using platform::out_printf;

constexpr int kCountsRow = 3;

// The entries to store, in chain order; false (message out) when the chain cannot be
// trusted to its end.
bool chain_entries(const std::string& key_copy, const RecordSource& records,
                   std::vector<std::uint32_t>& entries) {
    KeyImage image;
    if (image.open(key_copy) != 0) {
        out_printf(kMsgOpenError, key_copy.c_str());
        return false;
    }
    if (image.read() != 0) {
        out_printf(kMsgReadError, key_copy.c_str());
        return false;
    }
    LiveChain chain = read_live_chain(image);
    if (chain.reason != nullptr) {
        out_printf(kMsgDamageAt, static_cast<unsigned long>(chain.broken_at), chain.reason);
        out_printf("%s", kMsgCannotReorganise);
        return false;
    }
    const std::uint32_t last_slot = records.entry_slots() + 1;
    for (std::uint32_t block : chain.blocks) {
        if (block <= last_slot) continue;
        // A first entry whose record was never written (its store was cut short): the
        // engine reads that list as empty.
        if (chain.blocks.size() == 1) {
            chain.blocks.clear();
            break;
        }
        out_printf(kMsgRecordMissing, static_cast<unsigned long>(block));
        out_printf("%s", kMsgCannotReorganise);
        return false;
    }
    entries = std::move(chain.blocks);
    return true;
}

}  // namespace

std::int16_t reorganise_database() {
    RunState& run = run_state();
    // A key file that cannot account for the records would give a chain of none of them:
    // the rebuilt book would be empty.
    const char* base = run.address_base.c_str();
    std::int64_t slots = 0;
    if (zor::key_file_lost(platform::file_system(), base, zor::address_record::kLength, &slots)) {
        const std::string key_file = run.address_base + ".key";
        if (!platform::file_system().file_exists(key_file)) {
            out_printf(kMsgBookFileMissing, key_file.c_str());
        }
        out_printf(kMsgKeysMissing, base, base, static_cast<long>(slots));
        out_printf("%s", kMsgCannotReorganise);
        return -1;
    }
    Rebuild rebuild(kModeReorganise);
    const std::vector<std::string> copies = work_copies(rebuild_option(kModeReorganise));
    const std::string& key_copy = copies[0];
    const std::string& record_copy = copies[1];
    if (!rebuild.make_work_copy(run.address_base + ".key", key_copy) ||
        !rebuild.make_work_copy(run.address_base + ".rec", record_copy)) {
        return -1;
    }
    RecordSource records;
    std::vector<std::uint32_t> entries;
    if (records.open(record_copy) != 0) {
        out_printf("%s", kMsgFileOpenError);
        rebuild.drop_work_copies();
        return -1;
    }
    if (!chain_entries(key_copy, records, entries)) {
        rebuild.drop_work_copies();
        return -1;
    }
    return rebuild.build(records, entries, kCountsRow);
}

}  // namespace zorbat
