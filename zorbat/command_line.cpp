#include "zorbat/command_line.h"

#include "platform/os/dos_name.h"
#include "zorbat/base/modes.h"

namespace zorbat {

namespace {

// "-x" is an option group; so is "/x", but on this system "/" also starts an absolute path,
// so a word with a further separator is a file name.
bool is_option_group(const std::string& word) {
    if (word.empty()) return false;
    if (word[0] == '-') return true;
    return word[0] == '/' && !platform::dos_name::is_slash_path(word);
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& words) {
    CommandLine line;
    bool file_name_given = false;
    for (const std::string& word : words) {
        if (!is_option_group(word)) {
            if (file_name_given) {
                line.stop = CommandLine::Stop::second_file;
                line.extra_file = word;
                return line;
            }
            line.file_name = word;
            file_name_given = true;
            continue;
        }
        for (std::size_t i = 1; i < word.size(); ++i) {
            const char letter = word[i];
            const std::int16_t mode = mode_of_letter(letter);
            if (mode >= 0) {
                line.mode = mode;
            } else if (letter == 'i' || letter == 'I') {
                line.integrity_install = true;
            } else if (letter == 'u' || letter == 'U') {
                line.stop = CommandLine::Stop::integrity_check;
                return line;
            } else {
                line.stop = CommandLine::Stop::usage;
                return line;
            }
        }
    }
    return line;
}

}  // namespace zorbat
