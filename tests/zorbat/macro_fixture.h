// zorbat -m in-process on the in-memory file system: a small book in /data, the work
// directory /scratch, zorbat in /zor.  Books are stored with the engine; the password table
// is laid out here from the test's own table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/fake_machine.h"
#include "tests/support/book_reader.h"
#include "zorbat/driver.h"

namespace zortest {

class MacroFixture : public ::testing::Test, protected platform::FakeMachine {
  protected:
    void SetUp() override;

    // Stores the entries in the address database.
    void store(const std::vector<Fields>& entries);
    // The fixed book of these tests (in key order):
    //   Aida (group A), Aoki, Kitagawa, Kitamura (group B), Mori, Sato, 山田　太郎,
    //   渡辺　健 (group B, the last entry).
    void store_small_book();
    // Entries N000 ... N(count - 1), all open to everyone.
    void store_numbered(int count);
    // A memo record in the memo database: the length word, the archive bytes, blanks.
    void store_memo(const std::string& name, const std::string& archive);
    // Slot 1 of the record file: a password table with these (group, password) entries.
    void write_password_table(const std::vector<std::pair<char, std::string>>& entries);

    // Writes ZORLAN.MAC in the current directory and runs zorbat -m; the exit code.
    int run_macro(const std::string& macro);
    std::string output() { return fs.read_file("/scratch/ADDRESS.TXT"); }
};

// The banners of zorbat -m around what it writes to the console.
std::string macro_console(const std::string& between);

}  // namespace zortest
