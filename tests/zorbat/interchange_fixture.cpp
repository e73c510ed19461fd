#include "tests/zorbat/interchange_fixture.h"

#include <gtest/gtest.h>

#include "db/block.h"
#include "db/engine.h"
#include "platform/os/file_system.h"
#include "tests/support/book_bytes.h"

namespace interchangetest {

zortest::RunOptions in(const zortest::TempDir& dir,
                       const std::map<std::string, std::optional<std::string>>& env) {
    zortest::RunOptions options = zortest::sjis_run_in(dir);
    options.env["ZORLAN_PASSWORD"] = std::nullopt;
    for (const auto& [name, value] : env)
        options.env[name] = value;
    return options;
}

zortest::RunResult zorbat(const zortest::TempDir& dir, const std::vector<std::string>& args,
                          const std::map<std::string, std::optional<std::string>>& env) {
    return zortest::run(zortest::built_program("zorbat"), args, in(dir, env));
}

void make_book(const zortest::TempDir& dir, const std::vector<std::string>& records) {
    const std::string base = dir.file("ADDRESS");
    ASSERT_GE(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    for (std::string record : records) {
        std::string key = record.substr(0, 24);
        ASSERT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 384), 0);
    }
    zor::db_close(base.c_str());
}

void write_password_table(const zortest::TempDir& dir,
                          const std::vector<std::pair<char, std::string>>& entries) {
    const std::string table = zortest::password_table_bytes(entries);
    const int handle = zor::open_file(platform::file_system(), dir.file("ADDRESS.REC").c_str());
    ASSERT_GE(handle, 0);
    ASSERT_EQ(zor::write_block(platform::file_system(), handle, 1, table.data(), 384), 384);
    zor::close_file(platform::file_system(), handle);
}

zortest::Book book_in(const zortest::TempDir& dir) {
    return zortest::read_book(zortest::read_file(dir.file("ADDRESS.KEY")),
                              zortest::read_file(dir.file("ADDRESS.REC")));
}

std::vector<std::string> records_of(const zortest::TempDir& dir) {
    zortest::Book book = book_in(dir);
    EXPECT_EQ(book.problem, "");
    std::vector<std::string> records;
    for (const zortest::BookEntry& e : book.entries)
        records.push_back(e.record);
    return records;
}

}  // namespace interchangetest
