// zorbat's DOS-style command line, read into one struct before anything runs: option groups
// ("-x", "/x", letters in any case) and at most one file name.  A group holds mode letters
// (modes.h; the last one wins), "i" (install the integrity record with the check) and "u"
// (the integrity check, which ends the reading there).  Reading also ends at a letter that
// selects nothing and at a second file name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorbat {

struct CommandLine {
    enum class Stop {
        none,             // a job to run: mode and file_name
        integrity_check,  // "u": check the program file (installing the record when asked)
        usage,            // a letter that selects nothing: the usage text
        second_file,      // a second file name (extra_file)
    };
    Stop stop = Stop::none;
    std::int16_t mode = 0;           // the original format unless a letter selects another
    bool integrity_install = false;  // "i" before the "u"
    std::string file_name;
    std::string extra_file;
};

// words: the command line after the program name.
CommandLine parse_command_line(const std::vector<std::string>& words);

}  // namespace zorbat
