// The command line of lha:   lha <command> [-switches] <archive> [target\] [files...]
//
// Commands: a and u add or replace members; x extracts with directories, e without;
// p writes members' bytes to standard output; l and v list; t tests every CRC.
// Switch groups start with '-' and may stand anywhere after the command; each letter may
// carry a digit:
//   n0  messages for every member (the default)   n1  no progress display (there is none)
//   n2  nothing but errors                        s   never ask (lha asks nothing anyway)
//   c   x/e: replace files on disk whatever their time stamps
//   x   a/u: store the relative path, not only the name
// So "-n2s", as the memo commands give it, keeps lha silent unless something fails.
#pragma once

#include <string>
#include <vector>

namespace lha {

struct Options {
    char command = 0;  // one of a u x e l v p t
    int quiet = 0;     // the n level
    bool keep_paths = false;
    bool ignore_time = false;
    std::string archive;
    std::string target;  // x/e: the directory to extract into ("" for the current one)
    std::vector<std::string> names;
};

enum class Parsed { run, help, version, bad };

// error is set for Parsed::bad.
Parsed parse_options(const std::vector<std::string>& args, Options& options, std::string& error);

}  // namespace lha
