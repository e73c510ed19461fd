// The command line: zorsift [options] input output.  At most the first five arguments are
// examined; an argument whose first two characters are one of /N /S /V /C /R /M (in either
// case) sets that option, the first other argument is the input and the one after it the
// output.  Nothing after the output is looked at.
#pragma once

#include <string>
#include <vector>

namespace zorsift {

inline constexpr int kExaminedArguments = 5;

struct SortOptions {
    int record_length = 0;    // /N; 0 when not given
    bool silent = false;      // /S
    bool line_mode = false;   // /V
    long key_start = 0;       // /C s
    long key_length = 0;      // /C s:k; 0 when not given
    bool descending = false;  // /R
    bool exact = false;       // /M
    std::string input, output;
    bool has_input = false, has_output = false;
};

enum class ParseResult {
    ok,
    no_arguments,        // the run without any argument
    help,                // --help or /? first
    version,             // --version first
    record_length_over,  // /N above 1023 (or below 0)
    no_input,            // five options: no input among the examined arguments
    no_output,           // the input is the last argument, or fewer than five, all options
};

// args without the program name.
ParseResult parse_arguments(const std::vector<std::string>& args, SortOptions& options);

}  // namespace zorsift
