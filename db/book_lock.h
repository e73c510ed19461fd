// The book lock: one writer at a time on a book.  The engine keeps its entries in one
// linked list that two writers would tear apart, so zorlan holds this lock for its whole
// run and each zorbat job that writes the book (bulk registration, the rebuilds) holds it
// for its job; a program that is refused ends before it touches the book.  Jobs that only
// read the book (zorbat -m, which zorlan itself starts) take no lock and run beside it.
//
// The lock is held on a file of its own beside the database files, base + ".LCK", which
// nothing else opens.  It dies with its process, so a program that was killed never blocks
// the next start.  While it is held the file names the holder ("zorlan (pid 1234)"); it is
// emptied when the lock is given back.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class FileSystem;
}

namespace zor {

inline constexpr const char* kBookLockExtension = ".LCK";

// Takes the lock on the book whose address database has the base path base in fs, for program
// (its name, as the refused will read it).  The lock (>= 0), for unlock_book; or -1 when
// another program holds it or it cannot be taken, with what to tell the user in refusal
// (Shift-JIS, naming the book and the holder, ending in a line feed).  A relative base is
// named from the current directory on, so that the refused user knows which book it is.
int lock_book(platform::FileSystem& fs, const char* base, const char* program,
              std::string& refusal);

// Gives a lock of lock_book back; a negative lock is none.
void unlock_book(platform::FileSystem& fs, int lock);

// For a break handler, which must neither allocate nor free: empties the holder's words of
// a lock that the end of the process then gives back.
void clear_book_holder(platform::FileSystem& fs, int lock);

// A path as the user is to find it whatever directory they are in: a relative one from the
// current directory on, its leading "." components dropped ("" is the current directory).
std::string absolute_path(platform::FileSystem& fs, std::string_view path);

}  // namespace zor
