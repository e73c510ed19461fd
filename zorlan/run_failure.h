// How a run of zorlan ends when it cannot go on: one line on standard error, once the
// screen is given back, that says what failed, on which file, and what to run; and exit
// code 255 (-1).  A damaged book is never left to look like an empty one.
//
// The part that meets the failure notes it here and returns its negative result as before;
// the run then ends the usual way (start_program returns non-zero, the main menu returns
// -1).  The first note counts: what fails after it is its consequence.  zorlan_main asks
// end_of_run() last, which prints the line and gives the exit code.
#pragma once

#include <cstdint>
#include <string>

namespace zorlan {

// A negative engine result (db/engine.h) of an operation on the database with base path
// base (the address or the memo database).  Returns result, so that a caller can pass it
// on unchanged; a result that is not negative notes nothing.
std::int16_t note_database_result(std::int16_t result, const char* base);

// A file of the book (path) that start-up cannot open for reading and writing: the line
// tells a missing data directory, a file this user may not read, a read-only file and any
// other refusal apart.
void note_open_failure(const char* path);

// A file of the run other than the book's (the text output's template and output, a work
// file) that cannot be opened: the line tells a missing file from one that is there.
void note_file_not_opened(const char* path);

// A file of the run in a directory others may share (ADDRESS.TXT) that is a link or not
// this user's plain file, and so is not written.
void note_file_refused(const char* path);

// A file of the run other than the book's that cannot be written, with the cause that the
// file layer gives.
void note_file_not_written(const char* path);

// The key file of the database (base) cannot account for its record file's entries
// (key_file_lost): the line names the forced recovery, which rebuilds it from the records.
void note_key_file_lost(const char* base);

// The data directory that the database names lead into does not exist (directory: as the
// environment file gives it).
void note_missing_data_directory(const char* directory);

// A refusal that its part has worded itself (a printf format and its values, Shift-JIS,
// ending in a line feed): the book lock, a book of another scramble constant, no terminal.
void note_refusal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// At shutdown, before the databases are closed: the damage the engine met in an operation
// whose caller went on.  The run then ends with the damage's line even when the user ended
// it.
void note_damage_seen();

// The end of the run, from start_program's result (-1: a refusal that its part has printed
// itself) and the main menu's (0 when it did not run).  Prints the line of the first note
// (or, for a run that failed without one, a line naming the book) and returns -1; returns
// 0 when nothing failed and no damage was seen.
int end_of_run(int started, int menu);

}  // namespace zorlan
