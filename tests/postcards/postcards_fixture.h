// What the tests of the printed output share: address records laid out by the tests'
// own reading of the record (NAME at 0, NO at 56, ADR1 at 72, ADR2 at 132, ETC1 at 192,
// ETC2 at 252, the mark at 337, the group code at 383), a measure that takes every
// half-width character for half an em and every double-byte one for a whole em, and a
// book made of records through the engine.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "postcards/page.h"
#include "postcards/text_measure.h"
#include "tests/support/support.h"

namespace postcardstest {

struct Entry {
    std::string name{}, code{}, adr1{}, adr2{}, etc1{}, etc2{};
    char mark = ' ', group = ' ';
};

std::string record(const Entry& entry);

class HalfAndWholeMeasure : public zor::postcards::TextMeasure {
  public:
    double width(std::string_view sjis, double size) override;
};

// The book ADDRESS in dir with the records, and a password table of (group, password).
void make_book(const zortest::TempDir& dir, const std::vector<std::string>& records,
               const std::vector<std::pair<char, std::string>>& passwords = {});

// Every run's box: vertical runs' columns, horizontal runs' lines as measured.
struct Box {
    double left, top, right, bottom;
};
Box run_box(const zor::postcards::TextRun& run, zor::postcards::TextMeasure& measure);

// The number of cells (double-byte characters) of a vertical run.
std::size_t cell_count(const zor::postcards::TextRun& run);

}  // namespace postcardstest
