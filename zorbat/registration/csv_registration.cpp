// Bulk registration from CSV, one entry a line, from the input that zorsift has sorted.  A
// line whose name column holds blanks only is skipped with a line that names its number in
// the input file (the sort has moved it).
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "db/engine.h"
#include "platform/os/console.h"
#include "zorbat/base/input_line.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/registration/bulk_csv_line.h"
#include "zorbat/registration/bulk_store.h"
#include "zorbat/registration/entry_fields.h"
#include "zorbat/registration/jobs.h"

namespace zorbat {

using namespace zor;

namespace {

// A line as the sort leaves it and as the input file has it: without its line end and the
// blanks the sort pads it with.
std::string line_text(const char* line) {
    std::string text(line, std::strcspn(line, "\n"));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool has_blank_name(const char* line, char* record, char* key) {
    clear_entry(record, key);
    BulkCsvLineResult parsed = parse_bulk_csv_line(line, record, key);
    return parsed.name_seen && !parsed.quote_error && name_is_blank(key);
}

// The numbers, in the input file, of the lines with a blank name, found by one pass over
// it when the first such line comes out of the sort.
class BlankNameLines {
  public:
    explicit BlankNameLines(const std::string& input) : input_(input) {}

    // The number of the line with this text, each number given once; sorted_number (the
    // line's number in the sorted input) when the input file has no such line left.
    int number_of(const char* line, int sorted_number) {
        if (!read_) read();
        std::deque<int>& numbers = numbers_[line_text(line)];
        if (numbers.empty()) return sorted_number;
        int n = numbers.front();
        numbers.pop_front();
        return n;
    }

  private:
    void read() {
        read_ = true;
        platform::TextReader reader;
        if (!reader.open(input_)) return;
        std::vector<char> line(kLineBufferSize);
        std::vector<char> record(address_record::kLength);
        char key[kKeyBufferSize];
        for (int n = 1; read_bulk_line(reader, line.data(), kLineBufferSize); ++n) {
            if (has_blank_name(line.data(), record.data(), key)) {
                numbers_[line_text(line.data())].push_back(n);
            }
        }
    }

    std::string input_;
    bool read_ = false;
    std::map<std::string, std::deque<int>> numbers_;
};

}  // namespace

std::int16_t register_csv() {
    RunState& run = run_state();
    char* record = run.record_buffer;
    char* line = run.line_buffer;
    char key[kKeyBufferSize];
    const std::int16_t opened = open_registered_book(run.address_base.c_str(), record, key);
    if (opened < 0) return opened;
    BulkStore bulk(run.address_base.c_str());
    BlankNameLines blank_names(run.file_name);
    int line_number = 0;
    while (read_bulk_line(run.input, line, kLineBufferSize)) {
        ++line_number;
        BulkCsvLineResult parsed = parse_bulk_csv_line(line, record, key);
        if (parsed.name_seen) {
            if (parsed.quote_error) {
                bulk.write_pending();  // the lines stay in input order
                platform::out_printf(kMsgCsvLineError, key);
            } else if (name_is_blank(key)) {
                // A name of blanks is no entry to the screens.
                bulk.write_pending();
                platform::out_printf(kMsgCsvNoNameSkipped, key,
                                     blank_names.number_of(line, line_number));
            } else if (!bulk.store(key, record)) {
                break;
            }
        }
        clear_entry(record, key);
    }
    return close_registered_book(run.address_base.c_str(), bulk);
}

}  // namespace zorbat
