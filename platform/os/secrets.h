// Keeping a secret (a password of the address book) out of what the machine leaves behind:
// core files, and copies in memory once they are no longer needed.  The argument memory
// that the process list shows is cleared through erase_argument (environment.h).  And
// bytes that nobody can guess, for names that must give nothing away (a card's UID).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Called first thing by a program that will hold a password: from here on the process
// writes no core file.  It is marked not dumpable (which also keeps other processes of the
// same user from reading its memory), and its core-size limit is 0.  The hard limit stays,
// so a child program may raise its own limit again.
void forbid_core_dumps();

// Overwrites the bytes with zeros in a way the compiler may not leave out.
void wipe(void* bytes, std::size_t n);
// The string's bytes zeroed, then the string emptied.
void wipe(std::string& text);

// Fills the buffer from the system's source of random bytes; false when it cannot.
bool random_bytes(void* buffer, std::size_t n);

}  // namespace platform
