/*
 * Builds the input and the yardstick for the printing tests. Entries become fixed 384-byte
 * records, which make_book stores through the engine before it writes the password table straight
 * into the closed file. On the output side, run_box turns a text run into a rectangle, counting
 * cells for a vertical run and asking the measure for a horizontal one without ink centres.
 */
#include "tests/postcards/postcards_fixture.h"

#include <gtest/gtest.h>

#include "db/block.h"
#include "db/engine.h"
#include "platform/os/file_system.h"
#include "tests/support/book_bytes.h"

namespace postcardstest {

namespace {

void put(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
    // Replaces as many bytes as it inserts, so later offsets stay put: a 30-byte name in a width
    // of 24 gives 24 bytes, and a short one keeps the blanks behind it.
    record.replace(offset, std::min(width, text.size()), text.substr(0, width));
}

bool lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
}

}  // namespace

std::string record(const Entry& e) {
    std::string r(384, ' ');
    put(r, 0, 24, e.name);
    put(r, 56, 16, e.code);
    put(r, 72, 60, e.adr1);
    put(r, 132, 60, e.adr2);
    put(r, 192, 60, e.etc1);
    put(r, 252, 60, e.etc2);
    r[337] = e.mark;
    r[383] = e.group;
    return r;
}

double HalfAndWholeMeasure::width(std::string_view sjis, double size) {
    double ems = 0;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        // A lead byte at the very end has no partner and counts as half an em.
        if (lead_byte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size()) {
            ems += 1;
            ++i;
        } else {
            ems += 0.5;
        }
    }
    return ems * size;
}

void make_book(const zortest::TempDir& dir, const std::vector<std::string>& records,
               const std::vector<std::pair<char, std::string>>& passwords) {
    const std::string base = dir.file("ADDRESS");
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_GE(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    for (std::string r : records) {
        std::string key = r.substr(0, 24);
        ASSERT_GE(zor::db_store(base.c_str(), key.data(), r.data(), 384), 0);
    }
    zor::db_close(base.c_str());
    if (passwords.empty()) return;
    const std::string table = zortest::password_table_bytes(passwords);
    const int handle = zor::open_file(platform::file_system(), dir.file("ADDRESS.REC").c_str());
    ASSERT_GE(handle, 0);
    ASSERT_EQ(zor::write_block(platform::file_system(), handle, 1, table.data(), 384), 384);
    zor::close_file(platform::file_system(), handle);
}

std::size_t cell_count(const zor::postcards::TextRun& run) {
    std::size_t cells = 0;
    for (std::size_t i = 0; i < run.text.size(); ++i, ++cells) {
        if (lead_byte(static_cast<unsigned char>(run.text[i]))) ++i;
    }
    return cells;
}

Box run_box(const zor::postcards::TextRun& run, zor::postcards::TextMeasure& measure) {
    using zor::postcards::Anchor;
    using zor::postcards::Direction;
    if (run.direction == Direction::vertical) {
        const double n = static_cast<double>(cell_count(run));
        // x is the column's centre line, and the last cell adds its size, not a pitch: three cells
        // of size 4 at pitch 5 are 14 high.
        return {run.x - run.size / 2, run.y, run.x + run.size / 2,
                run.y + (n - 1) * run.pitch + run.size};
    }
    if (run.anchor == Anchor::ink_centres && !run.centres.empty()) {
        const double half = run.size / 4;  // a digit is half an em wide
        return {run.centres.front() - half, run.y, run.centres.back() + half, run.y + run.size};
    }
    const double w = measure.width(run.text, run.size);
    double left = run.x;
    if (run.anchor != Anchor::left) left -= w / 2;
    return {left, run.y, left + w, run.y + run.size};
}

}  // namespace postcardstest
