#include "zorbat/registration/bulk_csv_line.h"

#include <cstring>
#include <string_view>

#include "platform/os/sjis.h"
#include "zorbat/registration/entry_fields.h"

namespace zorbat {

using namespace zor;

namespace {

enum class Quote { none, open, closed };

class FieldWriter {
  public:
    FieldWriter(char* record, char* key, BulkCsvLineResult& result)
        : record_(record), key_(key), result_(result) {}

    void next_column() {
        ++column_;
        position_ = 0;
    }
    void to_name_column() {
        column_ = 1;
        position_ = 0;
    }
    int column() const { return column_; }

    // Stores one character of one or two bytes at the current position if it fits whole.
    void store(const char* bytes, int length) {
        if (column_ >= 1 && column_ <= kEntryFieldCount) {
            const RecordField& field = kEntryFields[column_ - 1].field;
            if (position_ + length <= field.width) {
                std::memcpy(record_ + field.offset + position_, bytes,
                            static_cast<std::size_t>(length));
                if (column_ == 1)
                    std::memcpy(key_ + position_, bytes, static_cast<std::size_t>(length));
            }
            if (column_ == 1) result_.name_seen = true;
        }
        position_ += length;
    }
    // The characters of a quoted run at once, as store would take them one by one: those
    // that fit whole.  The run ends at a quote, which no double-byte character holds.
    void store_run(std::string_view run) {
        if (column_ >= 1 && column_ <= kEntryFieldCount) {
            const RecordField& field = kEntryFields[column_ - 1].field;
            if (position_ < field.width) {
                const std::size_t n = platform::sjis::cut_length(
                    run, static_cast<std::size_t>(field.width - position_));
                std::memcpy(record_ + field.offset + position_, run.data(), n);
                if (column_ == 1) std::memcpy(key_ + position_, run.data(), n);
            }
            if (column_ == 1) result_.name_seen = true;
        }
        position_ += static_cast<int>(run.size());
    }

  private:
    char* record_;
    char* key_;
    BulkCsvLineResult& result_;
    int column_ = 0;
    int position_ = 0;
};

}  // namespace

BulkCsvLineResult parse_bulk_csv_line(const char* line, char* record, char* key) {
    BulkCsvLineResult result;
    FieldWriter writer(record, key, result);
    Quote quote = Quote::none;
    // The line end belongs to no field.  zorsift pads every line with blanks to the length
    // of the longest: they would make a name of an empty name column, and the record is
    // blank already, so the line ends before them.
    std::string_view text(line, std::strcspn(line, "\n"));
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    char previous = '\0';
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote == Quote::open && c != '"') {
            // Inside quotes only a quote means anything.
            std::size_t end = text.find('"', i);
            if (end == std::string_view::npos) end = text.size();
            writer.store_run(text.substr(i, end - i));
            previous = text[end - 1];
            i = end - 1;
            continue;
        }
        if (c == '"') {
            if (writer.column() == 0) writer.to_name_column();
            if (quote == Quote::none) {
                quote = Quote::open;
            } else if (quote == Quote::open) {
                quote = Quote::closed;
            } else if (previous == '"') {
                writer.store(&c, 1);
                quote = Quote::open;
                previous = '\0';  // this quote is data: it closes nothing
                continue;
            } else {
                result.quote_error = true;
                break;
            }
        } else if (c == ',' && quote != Quote::open) {
            writer.next_column();
            quote = Quote::none;
        } else if (platform::sjis::is_double_byte_at(text, i)) {
            writer.store(text.data() + i, 2);
            ++i;
            c = text[i];
        } else {
            writer.store(&c, 1);
        }
        previous = c;
    }
    return result;
}

}  // namespace zorbat
