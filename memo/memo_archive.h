// A memo as text and back.  A memo record holds the memo text packed into an LZH archive
// by lha; the text is reached through two work files in the work directory:
//
//     work directory + "zortmp@"        the memo text
//     work directory + "zortmp@.lzh"    the archive
//
// unpacked with "lha p -n2s zortmp@.lzh > zortmp@" and packed with
// "lha u -n2s zortmp@.lzh zortmp@", both run by the command interpreter, which finds the
// lha beside the programs first.  The work directory may be shared (/tmp): both work files
// are made as private files (this user's alone, never through a link planted under their
// name), and a refused one is reported rather than written through.
//
// Used by zorlan's memo editor and text output, and, under names of their own process, by
// zorbat's $MEMO and --show.
#pragma once

#include <functional>

#include "book/memo_record.h"

namespace platform {
class FileSystem;
}

namespace zor {

// The most archive bytes a memo record takes, and how many are read back after packing
// (more than the limit means the memo is too large).
inline constexpr int kMemoArchiveLimit = 2048;
inline constexpr int kMemoReadBackBytes = 2560;

inline constexpr int kMemoPathBytes = 128;

struct MemoWorkFiles {
    // The file system of the work files: every call on them goes through it.
    platform::FileSystem* fs = nullptr;
    char text[kMemoPathBytes];     // work directory + "zortmp@"
    char archive[kMemoPathBytes];  // work directory + "zortmp@.lzh"
    // Which of them this run made: only those are ever removed, never a file that was
    // refused because it is someone else's.
    bool made_text = false;
    bool made_archive = false;
};

// The work files' name: the text's, the archive's with ".lzh" after it.
inline constexpr const char* kMemoWorkName = "zortmp@";

// The work files of a work directory (a prefix ending in a separator, or "" for the current
// directory) in fs; false when the names do not fit.  name: another name than zorlan's,
// for a reader that must never meet the files of a memo being edited.
bool set_memo_work_files(platform::FileSystem& fs, MemoWorkFiles& files, const char* work_directory,
                         const char* name = kMemoWorkName);

// The work files of this process alone: name, the process number and "@" ("zorshow4711@").
// For a program that may run beside zorlan on the same work directory (zorbat -m, --show),
// which must never meet the files of a memo being edited, nor leave a memo of its own for
// zorlan to find.  False when the names do not fit.
bool set_own_memo_work_files(platform::FileSystem& fs, MemoWorkFiles& files,
                             const char* work_directory, const char* name);

// Results besides a byte count.
inline constexpr int kMemoEmpty = 0;               // the record holds no memo
inline constexpr int kMemoWriteFailed = -1;        // the archive work file could not be written
inline constexpr int kMemoWorkFileRefused = -2;    // a work file could not be made private
inline constexpr int kMemoArchiverFailed = -3;     // lha failed or could not be started
inline constexpr int kMemoArchiveUnreadable = -4;  // after packing: no archive to read back

// Makes the text work file, empty and private, and unpacks the record's memo into it.  The
// number of archive bytes written (> 0) when lha unpacked them, kMemoEmpty for a record of
// length 0 (the text file stays empty), or a failure.  The archive work file is removed.
int unpack_memo(const char* record, MemoWorkFiles& files);

// Packs the text work file.  1 to kMemoArchiveLimit: the record now holds the archive, its
// length and spaces after it.  More than kMemoArchiveLimit: the memo is too large, the bytes
// read back (at most kMemoReadBackBytes).  A failure, or 0 for an empty archive: the record
// is left as it was.  The archive work file stays until remove_memo_work_files.
int pack_memo(MemoWorkFiles& files, char* record);

// True when the text work file is missing or holds nothing.
bool memo_text_is_empty(const MemoWorkFiles& files);

// Removes the work files this run made, where they still exist.
void remove_memo_work_files(MemoWorkFiles& files);

// Unpacks the record's memo and hands each of its lines, line end included ("\n"), to
// write_line; a line longer than the line buffer comes in pieces.  Both work files are gone
// afterwards.  The result of unpack_memo; nothing is handed on unless it is positive.
int copy_memo_lines(const char* record, MemoWorkFiles& files,
                    const std::function<void(const char* line)>& write_line);

}  // namespace zor
