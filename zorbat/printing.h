// zorbat --postcards and --labels: the book's addresses printed on postcards and label
// sheets as PDF (postcards/print_job.h), reached by long options only.  The book is made
// ready as for an export; the job only reads it.
#pragma once

#include <string>
#include <vector>

namespace zorbat {

// The whole run, which the driver starts when a word is --postcards or --labels: kExitDone,
// kExitFailed, or kExitUsage for a command line it cannot take.
int printing_main(const std::vector<std::string>& words);

}  // namespace zorbat
