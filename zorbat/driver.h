// The batch driver: one job per start.  Parses the command line, prints the banners, holds
// the work buffers, reads the settings text, prepares the registration input (sorting CSV
// with zorsift first), runs the job and closes everything again; the break handler runs
// the same end sequence.
#pragma once

#include <string>
#include <vector>

namespace zorbat {

// Exit codes: 0 a job ran; -1 start-up failed or the run was broken off; -2 after the usage
// text or the integrity check.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = -1;
inline constexpr int kExitUsage = -2;
// zorbat --sync: the sync ran, and left a card it could not settle as it was.
inline constexpr int kExitUnsettled = 1;

// words: the command line after the program name, in Shift-JIS.
int zorbat_main(const std::vector<std::string>& words);

// The end sequence, from wherever the run has got to; safe to run twice.
void end_sequence();

// False (reported) when the book of the address database base was written with another
// scramble constant: a job must then neither read nor write it.
bool book_scramble_agrees(const char* address_base);

// False (reported, with the way to mend it) when the key file of the address database base
// is missing or has lost its header while the record file holds entries: a job that writes
// the book would take it for an empty one and overwrite the first entry.  The rebuilds do
// not ask; they make the key file anew from the record file.
bool book_keys_present(const char* address_base);

}  // namespace zorbat
