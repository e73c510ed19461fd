// The jobs of the shell interface (docs/shell.md), each on a book the driver has made ready
// (the settings read, the book lock held by the jobs that change it, an unfinished rebuild
// and another scramble constant refused):
//
//   zorbat --query TEXT [--format mutt|tsv|phone|json]   query_entries
//   zorbat --show NAME                                   show_entry
//   zorbat --add --name NAME [--tel ...] | < card.vcf    add_entry
//   zorbat --delete NAME [--yes]                         delete_entry
//   zorbat --add-from < message                          add_sender
//
// Texts from the command line are Shift-JIS; what the jobs write goes to the console in
// its codeset.  Each job gives one of the results below.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorbat/shell/query_output.h"
#include "zorbat/shell/shell_book.h"

namespace zorbat {

inline constexpr int kShellDone = 0;
inline constexpr int kShellNothing = 1;  // nothing found, or refused (said why)
inline constexpr int kShellFailed = -1;  // the book could not be read or written

int query_entries(ShellBook& book, const std::string& text, QueryFormat format);
int show_entry(ShellBook& book, const std::string& name);

// The fields of --add as the options give them (Shift-JIS).
struct EntryOptions {
    std::optional<std::string> name, tel, fax, postal, address, address2, reading, mark, group;
    std::vector<std::string> notes, emails;
    bool any() const {
        return name || tel || fax || postal || address || address2 || reading || mark || group ||
               !notes.empty() || !emails.empty();
    }
};

// From the options; without any, the one vCard on standard input.
int add_entry(ShellBook& book, const EntryOptions& options);
// yes: without asking.
int delete_entry(ShellBook& book, const std::string& name, bool yes);
// The sender of the mail message on standard input.
int add_sender(ShellBook& book);

}  // namespace zorbat
