// Shared by the interchange's command-line and peer tests: zorbat run in a temporary
// directory that holds the book (no settings text: the book is the current directory),
// books made through the engine, and the password table from the tests' own layout.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/book_reader.h"
#include "tests/support/support.h"

namespace interchangetest {

// The console in Shift-JIS, so that output compares with the tests' literals.
zortest::RunOptions in(const zortest::TempDir& dir,
                       const std::map<std::string, std::optional<std::string>>& env = {});

zortest::RunResult zorbat(const zortest::TempDir& dir, const std::vector<std::string>& args,
                          const std::map<std::string, std::optional<std::string>>& env = {});

// The records stored through the engine in the order given (the book's files in dir).
void make_book(const zortest::TempDir& dir, const std::vector<std::string>& records);
// Slot 1: a password table of (group code, password) entries, scrambled with the built-in
// constant by the tests' own reading of the layout.
void write_password_table(const zortest::TempDir& dir,
                          const std::vector<std::pair<char, std::string>>& entries);

zortest::Book book_in(const zortest::TempDir& dir);
// The records of a book in key order.
std::vector<std::string> records_of(const zortest::TempDir& dir);

// u8 literals as the bytes they are.
inline std::string u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

}  // namespace interchangetest
