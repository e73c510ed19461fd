#include "zorsift/options.h"

#include "platform/os/dos_name.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

namespace {

// A decimal number as the C library's atol reads it: optional sign, digits, the rest ignored.
// Saturates instead of overflowing, so an absurd length stays absurd rather than wrapping
// round to a plausible one.
long decimal(const std::string& text, std::size_t& pos) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (value < 100000000L) value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return negative ? -value : value;
}

// An absolute path such as /srv/data.csv is a file name, not the option /S.
char option_letter(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '/' || platform::dos_name::is_slash_path(arg)) return 0;
    char c = arg[1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    switch (c) {
        case 'N':
        case 'S':
        case 'V':
        case 'C':
        case 'R':
        case 'M':
            return c;
        default:
            return 0;
    }
}

}  // namespace

ParseResult parse_arguments(const std::vector<std::string>& args, SortOptions& options) {
    if (args.empty()) return ParseResult::no_arguments;
    if (args[0] == "--help" || args[0] == "/?") return ParseResult::help;
    if (args[0] == "--version") return ParseResult::version;

    std::size_t examined = args.size() < kExaminedArguments ? args.size() : kExaminedArguments;
    for (std::size_t i = 0; i < examined; ++i) {
        const std::string& arg = args[i];
        std::size_t pos = 2;
        switch (option_letter(arg)) {
            case 'N': {
                long r = decimal(arg, pos);
                if (r > kMaxRecordLength || r < 0) return ParseResult::record_length_over;
                options.record_length = static_cast<int>(r);
                break;
            }
            case 'S':
                options.silent = true;
                break;
            case 'V':
                options.line_mode = true;
                break;
            case 'C':
                options.key_start = decimal(arg, pos);
                options.key_length = 0;
                if (pos < arg.size() && arg[pos] == ':') {
                    ++pos;
                    options.key_length = decimal(arg, pos);
                }
                break;
            case 'R':
                options.descending = true;
                break;
            case 'M':
                options.exact = true;
                break;
            default:
                options.input = arg;
                options.has_input = true;
                if (i + 1 < args.size()) {
                    options.output = args[i + 1];
                    options.has_output = true;
                }
                return options.has_output ? ParseResult::ok : ParseResult::no_output;
        }
    }
    // Every argument was an option: nothing names the output.  Only when five options used
    // up the examined arguments may names lie beyond them, and then the input is what is
    // missing.
    return args.size() < kExaminedArguments ? ParseResult::no_output : ParseResult::no_input;
}

}  // namespace zorsift
