#include "lha/options.h"

#include <cstring>

#include "lha/messages.h"
#include "platform/os/dos_name.h"

namespace lha {

namespace {

constexpr const char* kCommands = "auxelvpt";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One switch group ("-n2s"); false with error set for a letter lha does not know.
bool take_switches(const std::string& word, Options& o, std::string& error) {
    for (std::size_t i = 1; i < word.size(); ++i) {
        const std::size_t at = i;
        const char letter = static_cast<char>(word[i] | 0x20);
        int digit = -1;
        if (i + 1 < word.size() && is_digit(word[i + 1])) digit = word[++i] - '0';
        switch (letter) {
            case 'n':
                o.quiet = digit < 0 ? 1 : digit;
                if (o.quiet > 2) {
                    error = kMsgUnknownSwitch + std::string("n") + std::to_string(digit);
                    return false;
                }
                break;
            case 's':
                break;  // lha never asks a question
            case 'c':
                o.ignore_time = true;
                break;
            case 'x':
                o.keep_paths = digit != 0;
                break;
            default:
                error = kMsgUnknownSwitch + word.substr(at, i - at + 1);
                return false;
        }
    }
    return true;
}

}  // namespace

Parsed parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
    if (args.empty()) {
        error = kMsgNoCommand;
        return Parsed::bad;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "-?" || args[0] == "/?") {
        return Parsed::help;
    }
    if (args[0] == "--version") return Parsed::version;
    std::string command = args[0];
    if (command.size() == 2 && command[0] == '-') command.erase(0, 1);
    const char c = command.size() == 1 ? static_cast<char>(command[0] | 0x20) : '\0';
    if (c == '\0' || std::strchr(kCommands, c) == nullptr) {
        error = kMsgUnknownCommand + args[0];
        return Parsed::bad;
    }
    o.command = c;

    std::vector<std::string> words;
    bool switches = true;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (switches && w == "--") {
            switches = false;
        } else if (switches && (w == "--help" || w == "-h")) {
            return Parsed::help;
        } else if (switches && w.size() > 1 && w[0] == '-') {
            if (!take_switches(w, o, error)) return Parsed::bad;
        } else {
            words.push_back(w);
        }
    }
    if (words.empty()) {
        error = kMsgNoArchive;
        return Parsed::bad;
    }
    o.archive = words[0];
    std::size_t first_name = 1;
    if ((c == 'x' || c == 'e') && words.size() > 1 && !words[1].empty() &&
        platform::dos_name::is_separator(words[1], words[1].size() - 1)) {
        o.target = words[1];
        first_name = 2;
    }
    o.names.assign(words.begin() + static_cast<std::ptrdiff_t>(first_name), words.end());
    if ((c == 'a' || c == 'u') && o.names.empty()) {
        error = kMsgNoFiles;
        return Parsed::bad;
    }
    return Parsed::run;
}

}  // namespace lha
