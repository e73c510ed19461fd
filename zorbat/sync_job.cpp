// zorbat --sync [DIR]: the book and its card store (or the collection DIR) into step, both
// ways, under the book lock (cards/card_sync.h); what changed is counted per kind, every
// conflict and every card left as it was is named, and the run ends with kExitUnsettled
// while such a card is left.
#include "book/address_record.h"
#include "cards/card_store.h"
#include "cards/card_sync.h"
#include "db/engine.h"
#include "db/sync.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/driver.h"
#include "zorbat/interchange.h"

namespace zorbat {

using namespace zor;

namespace {

using platform::err_printf;
using platform::out_printf;

void tell(const SyncReport::Named& n) {
    const char* name = n.name.c_str();
    const char* href = n.href.c_str();
    switch (n.reason) {
        case kSyncBothChanged:
            out_printf(kMsgSyncBothChanged, name, href, n.other.c_str());
            break;
        case kSyncBothAdded:
            out_printf(kMsgSyncBothAdded, name, href, n.other.c_str());
            break;
        case kSyncChangedDeleted:
            out_printf(kMsgSyncChangedDeleted, name, href);
            break;
        case kSyncDeletedChanged:
            out_printf(kMsgSyncDeletedChanged, name, href);
            break;
        case kSyncUnreadable:
            out_printf(kMsgSyncUnreadable, href);
            break;
        case kSyncNoName:
            out_printf(kMsgSyncNoName, href);
            break;
        case kSyncNameHeld:
            out_printf(kMsgSyncNameHeld, href, name);
            break;
        case kSyncNoteKept:
            out_printf(kMsgSyncNoteKept, name, href);
            break;
        case kSyncChangedMeanwhile:
            out_printf(kMsgSyncChangedMeanwhile, href);
            break;
    }
}

}  // namespace

int sync_entries(const SyncOptions& options) {
    RunState& run = run_state();
    const char* base = run.address_base.c_str();
    platform::FileSystem& fs = platform::file_system();
    const bool own_store = options.directory.empty();
    if (!own_store && !fs.directory_exists(options.directory)) {
        err_printf(kMsgSyncNoCollection, options.directory.c_str());
        return kExitFailed;
    }
    CardStore store(own_store ? CardStore::of_book(run.dbms)
                              : CardStore::of_collection(run.dbms, options.directory));
    if (store.open(own_store) != 0) {
        err_printf(kMsgSyncCardStore, store.place().directory.c_str(), store.place().state.c_str());
        return kExitFailed;
    }
    if (!options.version.empty()) store.set_version(options.version);
    const char group = user_group_of_run();
    // As an import, the first sync into an empty data directory makes the book.
    const std::int16_t opened = db_open(platform::file_system(), base, true);
    if (opened < 0) {
        err_printf(kMsgDatabaseOpen, base, opened);
        return kExitFailed;
    }
    SyncReport report;
    sync_book(store, base, group, report);
    const std::int16_t flushed = report.book_written ? db_sync(base) : 0;
    db_close(base);
    for (const SyncReport::Named& n : report.named)
        tell(n);
    const long* c = report.counts;
    out_printf(kMsgSyncSummary, store.place().directory.c_str(), c[SyncReport::to_book_added],
               c[SyncReport::to_book_changed], c[SyncReport::to_book_renamed],
               c[SyncReport::to_book_removed], c[SyncReport::card_added],
               c[SyncReport::card_changed], c[SyncReport::card_renamed],
               c[SyncReport::card_removed], c[SyncReport::conflict], c[SyncReport::unsettled],
               c[SyncReport::hidden]);
    if (report.failed || flushed < 0) {
        if (report.db_result == db_key_file_damaged) {
            err_printf(kMsgBookDamaged, base);
        } else {
            err_printf(kMsgSyncFailed, store.place().directory.c_str(),
                       report.db_result != 0 ? report.db_result : flushed);
        }
        return kExitFailed;
    }
    if (report.left() > 0) out_printf("%s", kMsgSyncSettle);
    return report.left() > 0 ? kExitUnsettled : kExitDone;
}

}  // namespace zorbat
