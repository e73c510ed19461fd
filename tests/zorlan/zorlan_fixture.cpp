#include "tests/zorlan/zorlan_fixture.h"

#include "db/block.h"
#include "db/engine.h"
#include "screen/text_writer.h"
#include "tests/support/book_bytes.h"
#include "tests/support/book_reader.h"
#include "zorlan/program.h"
#include "zorlan/run_state.h"

namespace zortest {

ZorlanTest::ZorlanTest() {
    zorlan::reset_run();
    fs_.make_directory("/zor");
    fs_.make_directory("/book");
    env_.set_own_path("/zor/ZORLAN");
    clock_.set_time_of_day(12, 0, 0);
    write_environment(EnvironmentBlock());
}

ZorlanTest::~ZorlanTest() {
    if (started_) zorlan::end_program();
    zorlan::reset_run();
}

std::string record_of(const Entry& e) {
    return address_record({.name = e.name,
                           .tel = e.tel,
                           .fax = e.fax,
                           .adr1 = e.address,
                           .group = e.group,
                           .mark = e.mark});
}

void ZorlanTest::make_book(const std::vector<Entry>& entries) {
    ASSERT_GE(zor::db_open(platform::file_system(), "/book/ADDRESS", true), 0);
    for (const Entry& e : entries) {
        std::string record = record_of(e);
        std::string key = record.substr(0, 24);
        ASSERT_GE(zor::db_store("/book/ADDRESS", key.data(), record.data(), 384), 0);
    }
    zor::db_close("/book/ADDRESS");
}

void ZorlanTest::make_password_table(const TableEntries& entries) {
    std::string table = password_table_bytes(entries);
    int handle = zor::open_file(platform::file_system(), "/book/ADDRESS.REC");
    ASSERT_GE(handle, 0);
    ASSERT_EQ(zor::write_block(platform::file_system(), handle, 1, table.data(), 384), 384);
    zor::close_file(platform::file_system(), handle);
}

void ZorlanTest::write_environment(const EnvironmentBytes& block, const std::string& path) {
    fs_.write_file(path, block.bytes);
}

int ZorlanTest::start(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"ZORLAN"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    started_ = true;
    return zorlan::start_program(static_cast<int>(words.size()), argv.data());
}

std::string ZorlanTest::text_at(int row, int column, int count, const platform::TextVram& vram) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        int at = platform::TextVram::offset(row - 1, column - 1 + i);
        std::uint8_t first = vram.characters[at], second = vram.characters[at + 1];
        if (second == 0) {
            s += first == 0 ? ' ' : static_cast<char>(first);
        } else if (first < 0x80) {
            // The left cell of a double-byte character: JIS back to Shift-JIS.
            int j1 = first + 0x20, j2 = second;
            int s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
            int s2 = j2 + (j1 % 2 ? (j2 > 0x5F ? 0x20 : 0x1F) : 0x7E);
            s += static_cast<char>(s1);
            s += static_cast<char>(s2);
        }
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::uint8_t ZorlanTest::attribute_at(int row, int column) {
    return platform::text_vram().attributes[platform::TextVram::offset(row - 1, column - 1)];
}

}  // namespace zortest
