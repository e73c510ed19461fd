// The interchange with other address books, beside the written modes of zorbat and reached
// only by long options, so that no option letter changes:
//
//   zorbat --import FILE|- [--replace] [--columns LIST] [--no-header] [--charset NAME]
//   zorbat --export vcard|csv [FILE]
//   zorbat --sync [DIR] [--vcard-version 3.0|4.0]
//
// The import reads vCard or CSV (vcard_reader.h, csv_reader.h) into entries
// (contact_record.h) and stores them through the engine under the book lock, flushing once
// at the end.  The export writes every entry that the password in ZORLAN_PASSWORD lets
// zorlan show, in key order, to standard output or to FILE (made readable by its owner
// only: it holds the book in the clear).  docs/interchange.md has the whole mapping.
// The sync brings the book and its card store (or the collection DIR) into step both ways
// (cards/card_sync.h, docs/sync.md).
#pragma once

#include <string>
#include <vector>

namespace zorbat {

// The whole run of an import or an export, which the driver starts when a word is --import
// or --export: the exit code (kExitDone, kExitFailed, or
// kExitUsage for a command line it cannot take).
int interchange_main(const std::vector<std::string>& words);

// The FILE of --import that names the standard input.
inline constexpr const char* kStandardInputFile = "-";

struct ImportOptions {
    std::string file;      // a file, a pipe or named pipe, or kStandardInputFile
    bool replace = false;  // duplicates replace the entries of their name
    std::string codeset;   // --charset, as foreign_text::charset_named gives it
    std::vector<std::string> columns;
    bool header = true;
};

// Before a job of the long options on the book: the settings text's data directory, the
// book lock when the job writes, a rebuild that an earlier run left unfinished, the
// scramble constant, and for a writer a key file that is there.  False (reported) when the
// job must not run.
bool ready_for_book(bool writes);

// The jobs, once the book is ready (the lock taken for the import): exit codes.
int import_entries(const ImportOptions& options);

struct SyncOptions {
    std::string directory;  // another collection than the book's card store
    std::string version;    // --vcard-version: of the cards the store makes from now on
};
// zorbat --sync: kExitDone, kExitUnsettled when a card was left as it was, kExitFailed.
int sync_entries(const SyncOptions& options);

// The group that ZORLAN_PASSWORD unlocks in the book (taken out of the environment), or a
// blank: a run sees the open entries and those of this group.
char user_group_of_run();
int export_entries(bool vcard, const std::string& file);

}  // namespace zorbat
