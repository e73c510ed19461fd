// Bulk registration from CSV, one entry a line, from the input that zorsift has sorted.
#include "db/engine.h"
#include "platform/os/console.h"
#include "zorbat/csv_line.h"
#include "zorbat/entry_fields.h"
#include "zorbat/input_line.h"
#include "zorbat/jobs.h"
#include "zorbat/run_state.h"

namespace zor {

std::int16_t register_csv() {
    RunState& s = run_state();
    char* record = s.record_buffer;
    char* line = s.line_buffer;
    char key[key_buffer_size];
    std::int16_t opened = db_open(s.address_base.c_str(), true);
    if (opened < 0) {
        platform::err_printf("%s が開けません。(%d)\n", s.address_base.c_str(), opened);
        return opened;
    }
    clear_entry(record, key);
    while (read_input_line(s.input, line, line_buffer_size)) {
        CsvLineResult parsed = parse_csv_line(line, record, key);
        if (parsed.name_seen) {
            if (parsed.quote_error) {
                platform::out_printf("%32.32s 登録エラー\n", key);
            } else {
                store_entry(s.address_base.c_str(), key, record);
            }
        }
        clear_entry(record, key);
    }
    db_close(s.address_base.c_str());
    return 0;
}

}  // namespace zor
