// Bulk registration from CSV, one entry a line, from the input that zorsift has sorted.
#include "db/engine.h"
#include "platform/os/console.h"
#include "zorbat/bulk_store.h"
#include "zorbat/csv_line.h"
#include "zorbat/entry_fields.h"
#include "zorbat/input_line.h"
#include "zorbat/jobs.h"
#include "zorbat/messages.h"
#include "zorbat/run_state.h"

namespace zorbat {

using namespace zor;

std::int16_t register_csv() {
    RunState& run = run_state();
    char* record = run.record_buffer;
    char* line = run.line_buffer;
    char key[kKeyBufferSize];
    std::int16_t opened = db_open(run.address_base.c_str(), true);
    if (opened < 0) {
        platform::err_printf(kMsgDatabaseOpen, run.address_base.c_str(), opened);
        return opened;
    }
    clear_entry(record, key);
    {
        BulkStore bulk(run.address_base.c_str());
        while (read_bulk_line(run.input, line, kLineBufferSize)) {
            CsvLineResult parsed = parse_csv_line(line, record, key);
            if (parsed.name_seen) {
                if (parsed.quote_error) {
                    bulk.write_pending();  // the lines stay in input order
                    platform::out_printf(kMsgCsvLineError, key);
                } else if (!bulk.store(key, record)) {
                    break;
                }
            }
            clear_entry(record, key);
        }
    }
    close_registered_book(run.address_base.c_str());
    return 0;
}

}  // namespace zorbat
