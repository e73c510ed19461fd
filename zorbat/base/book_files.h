// The files of the book zorbat works on: the key and record files of the address and memo
// databases, and what the programs keep beside them (the book lock, a rebuild's markers and
// new files).  A file that a job writes for the user (a macro output, an
// export) must never be one of them, however its name is spelt.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorbat {

// Whether path reaches a file of the book of the run (compared as files, not as names).
bool is_book_file(std::string_view path);

// Says on standard error why the open book at base could not be read (result: what the
// engine gave): a damaged key file or a record file cut short, each with the way to mend it,
// else the failure with its code.
void say_book_unreadable(const char* base, std::int16_t result);

}  // namespace zorbat
