// The self-check of a program file against infection: the last 20 bytes of zorlan and
// zorbat, the uils record, hold the file's last-write date and hour, its size and a 16-bit
// sum of its bytes.  check_program_file installs the record on a file that has none
// (mode 'a') or checks the file against it, printing its findings on standard output.
#pragma once

#include <cstdint>

namespace zor {

// The uils record, little-endian, at the very end of the program file.
namespace uils {
constexpr int kSize = 20;
constexpr int kYear = 0;     // 2 bytes: year - 1900
constexpr int kMonth = 2;    // 2 bytes: 1-12
constexpr int kDay = 4;      // 2 bytes: 1-31
constexpr int kHour = 6;     // 2 bytes: 0-23
constexpr int kMinute = 8;   // 2 bytes: recorded, never compared
constexpr int kSum = 10;     // 2 bytes: the bytes before the record, as signed, mod 65536
constexpr int kLength = 12;  // 4 bytes: the whole file, record included
constexpr int kTag = 16;     // 4 bytes: "uils"
}  // namespace uils

// Result: 0 installed or sound; 1 a difference was found and its line printed; -1 the file
// could not be opened, read, found or extended (a message was printed).
std::int16_t check_program_file(const char* path, char mode);

// What both programs do for their option u: announce the check of their own file, run it
// (installing when the install switch came first) and confirm a sound file.  The caller
// ends the run with -2 whatever the result.
std::int16_t check_own_program(const char* own_path, const char* version, bool install);

}  // namespace zor
