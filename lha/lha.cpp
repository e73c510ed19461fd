#include "lha/lha.h"

#include "lha/commands.h"
#include "lha/options.h"
#include "platform/console.h"

namespace lha {

int run_lha(const std::vector<std::string>& args) {
    Options options;
    std::string problem;
    switch (parse_options(args, options, problem)) {
        case Parsed::help:
            platform::console().write_out(usage_text());
            return kExitOk;
        case Parsed::bad:
            platform::console().write_err("lha: " + problem + "\n");
            platform::console().write_err(usage_text());
            return kExitUsage;
        case Parsed::run:
            break;
    }
    switch (options.command) {
        case 'a':
        case 'u':
            return add_members(options);
        case 'x':
        case 'e':
            return extract_members(options);
        case 'p':
            return print_members(options);
        case 'l':
        case 'v':
            return list_members(options);
        default:
            return test_members(options);
    }
}

}  // namespace lha
