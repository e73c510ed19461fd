#include "zorbat/printing.h"

#include "platform/os/console.h"
#include "postcards/cairo/make_typesetter.h"
#include "postcards/print_job.h"
#include "zorbat/base/book_files.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/driver.h"
#include "zorbat/interchange.h"

namespace zorbat {

int printing_main(const std::vector<std::string>& words) {
    zor::postcards::PrintRequest request;
    if (!zor::postcards::parse_print_request(words, request)) {
        platform::out_printf("%s", kUsageLongOptions);
        return kExitUsage;
    }
    std::string missing, not_loaded;
    const std::unique_ptr<zor::postcards::Typesetter> typesetter =
        zor::postcards::make_typesetter(missing, not_loaded);
    if (!typesetter) {
        if (not_loaded.empty()) {
            platform::err_printf(kMsgNoTypesetter, missing.c_str());
        } else {
            platform::err_printf(kMsgTypesetterNotLoaded, not_loaded.c_str());
        }
        return kExitFailed;
    }
    if (!ready_for_book(false)) return kExitFailed;
    zor::postcards::PrintHooks hooks;
    hooks.is_book_file = is_book_file;
    // A break leaves no half-written file: the end sequence removes it.
    hooks.on_partial_file = [](const std::string& path) { run_state().partial_export = path; };
    const int done =
        zor::postcards::print_addresses(request, run_state().address_base, *typesetter, hooks);
    return done == 0 ? kExitDone : kExitFailed;
}

}  // namespace zorbat
