#include "lha/lha.h"

#include "lha/commands.h"
#include "lha/messages.h"
#include "lha/options.h"
#include "platform/os/console.h"

namespace lha {

int lha_main(platform::FileSystem& fs, const std::vector<std::string>& args) {
    Options options;
    std::string problem;
    switch (parse_options(args, options, problem)) {
        case Parsed::help:
            platform::console().write_out(kUsage);
            return kExitOk;
        case Parsed::version:
            platform::console().write_out(kMsgVersion);
            return kExitOk;
        case Parsed::bad:
            platform::err_printf(kMsgCommandLine, problem.c_str());
            platform::console().write_err(kUsage);
            return kExitUsage;
        case Parsed::run:
            break;
    }
    switch (options.command) {
        case 'a':
        case 'u':
            return add_members(fs, options);
        case 'x':
        case 'e':
            return extract_members(fs, options);
        case 'p':
            return print_members(fs, options);
        case 'l':
        case 'v':
            return list_members(fs, options);
        default:
            return test_members(fs, options);
    }
}

}  // namespace lha
