// zorbat --postcards and --labels: the book's addresses printed on postcards or label
// sheets as a PDF, reached by long options only:
//
//   zorbat --postcards FILE.pdf [selection] [card options] [--preview FILE.png]
//   zorbat --labels FILE.pdf --sheet a4-12|a4-21|a4-24 [--start N] [selection]
//          [--preview FILE.png]
//
//   selection:  --group C  --marked  --unmarked  --name PREFIX  --list FILE
//               --order code|name|list
//   cards:      --honorific TEXT  --no-boxes  --boxes  --no-sender  --settings FILE
//               --sender-name NAME  --sender-no CODE  --sender-adr1 TEXT
//               --sender-adr2 TEXT  --font FAMILIES
//
// The entries are those zorlan shows for ZORLAN_PASSWORD (selection.h); the card's layout
// is postcard_layout.h, the labels' label_sheets.h, the settings settings.h.  Entries
// that cannot be printed right are named on standard error and left out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "postcards/label_sheets.h"
#include "postcards/selection.h"
#include "postcards/settings.h"
#include "postcards/typesetter.h"

namespace zor::postcards {

struct PrintRequest {
    enum class Kind { postcards, labels } kind = Kind::postcards;
    std::string output;
    std::string preview;
    const Sheet* sheet = nullptr;
    int start = 1;  // the first label of the first sheet to use (1 = the top left one)
    Selection selection;
    std::string list_file;
    std::string settings_file;  // "" : settings_path()
    bool no_sender = false;
    // key, value pairs that win over the settings file (settings.h's keys)
    std::vector<std::pair<std::string, std::string>> settings;
};

// Whether words ask for printing (--postcards or --labels among them).
bool asks_for_printing(const std::vector<std::string>& words);

// The command line into request; false (reported on standard error) when it cannot be
// taken.
bool parse_print_request(const std::vector<std::string>& words, PrintRequest& request);

struct PrintHooks {
    // Whether a path reaches one of the book's own files (never written over).
    std::function<bool(std::string_view)> is_book_file;
    // Told the name of a file being written, "" when there is none any more.
    std::function<void(const std::string&)> on_partial_file;
};

// The job, once the book is ready: 0 when the PDF was written, 255 when nothing was
// (the reason on standard error).  base is the address database's base path.
int print_addresses(const PrintRequest& request, const std::string& base, Typesetter& typesetter,
                    const PrintHooks& hooks);

}  // namespace zor::postcards
