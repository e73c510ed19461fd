#include "zorbat/base/run_state.h"

#include <optional>

namespace zorbat {

namespace {

// The text reader inside cannot be assigned, so a fresh state is built in place.
std::optional<RunState>& holder() {
    static std::optional<RunState> run;
    return run;
}

}  // namespace

RunState& run_state() {
    std::optional<RunState>& run = holder();
    if (!run) run.emplace();
    return *run;
}

void reset_run() {
    holder().emplace();
}

}  // namespace zorbat
