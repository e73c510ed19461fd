// What the memo tests of several rooms share: the memo record laid out from the tests' own
// table, and bytes that do not pack.
#pragma once

#include <cstddef>
#include <string>

namespace zortest {

// A memo record: 16-bit little-endian length, the archive, spaces up to 2052 bytes.
std::string memo_record_of(const std::string& archive);

// size bytes that no archiver makes smaller (the same for the same seed).
std::string noise(std::size_t size, unsigned seed = 7);

}  // namespace zortest
