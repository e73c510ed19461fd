// Stored bytes of the book as the tests lay them out themselves, from their own reading of
// the file formats (not from the code under test): a wrong shared definition then still
// fails a test.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zortest {

// The bytes scrambled as the book stores keys and passwords, with the default constant 55h:
// each byte XOR its position (mod 256) XOR the constant.
std::string scrambled(std::string bytes);

// Record slot 1 holding the password table: the 16-byte mark of spaces, then 15 entries of a
// group byte and a 15-byte password (blank-padded, scrambled); entries after the given ones
// are free (group byte 00h, scrambled spaces); the rest of the slot is spaces.
using PasswordEntries = std::vector<std::pair<char, std::string>>;
std::string password_table_bytes(const PasswordEntries& entries);

}  // namespace zortest
