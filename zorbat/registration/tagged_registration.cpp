// Bulk registration from the tagged format: a "name:" line starts an entry, the tagged
// lines after it fill its other fields in any order, a repeated tag overwrites.  An entry
// whose name is blank is skipped with a line that says so.
#include <cstring>

#include "db/engine.h"
#include "platform/os/console.h"
#include "zorbat/base/input_line.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/registration/bulk_store.h"
#include "zorbat/registration/entry_fields.h"
#include "zorbat/registration/jobs.h"

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;

// The value after the tag, without the line end.
std::size_t value_length(const char* value) {
    std::size_t n = std::strlen(value);
    if (n > 0 && value[n - 1] == '\n') --n;
    return n;
}

}  // namespace

std::int16_t register_original() {
    RunState& run = run_state();
    char* record = run.record_buffer;
    char* line = run.line_buffer;
    char key[kKeyBufferSize];
    const std::int16_t opened = open_registered_book(run.address_base.c_str(), record, key);
    if (opened < 0) return opened;
    bool pending = false;
    BulkStore bulk(run.address_base.c_str());

    int line_number = 0;
    while (read_bulk_line(run.input, line, kLineBufferSize)) {
        ++line_number;
        const EntryField& name = kEntryFields[0];
        if (std::strncmp(line, name.tag, std::strlen(name.tag)) == 0) {
            if (pending && !bulk.store(key, record)) {
                pending = false;
                break;
            }
            clear_entry(record, key);
            const char* value = line + std::strlen(name.tag);
            std::size_t n = value_length(value);
            copy_value(value, n, key, ar::NAME.width);
            copy_value(value, n, record + ar::NAME.offset, ar::NAME.width);
            // A name of blanks is no entry to the screens: it is skipped, with its fields.
            pending = !name_is_blank(key);
            if (!pending) {
                bulk.write_pending();  // the lines stay in input order
                platform::out_printf(kMsgNoNameSkipped, key, line_number);
            }
            continue;
        }
        for (int i = 1; i < kEntryFieldCount; ++i) {
            const EntryField& f = kEntryFields[i];
            if (line[0] != f.tag[0]) continue;
            std::size_t tag_length = std::strlen(f.tag);
            if (std::strncmp(line, f.tag, tag_length) != 0) continue;
            const char* value = line + tag_length;
            std::size_t n = value_length(value);
            if (f.field.offset == ar::kGroupCode.offset) {
                record[f.field.offset] = n == 1 ? value[0] : ' ';
            } else {
                std::memset(record + f.field.offset, ' ', static_cast<std::size_t>(f.field.width));
                copy_value(value, n, record + f.field.offset, f.field.width);
            }
            break;
        }
    }
    if (pending) bulk.store(key, record);
    return close_registered_book(run.address_base.c_str(), bulk);
}

}  // namespace zorbat
