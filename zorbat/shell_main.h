// The shell interface of zorbat (zorbat/shell/jobs.h, docs/shell.md), reached by long
// options only: --query, --show, --add, --delete and --add-from, one of them a run.
#pragma once

#include <string>
#include <vector>

namespace zorbat {

// The whole run: 0 done, 1 nothing found or refused, kExitFailed, or kExitUsage for a
// command line it cannot take.
int shell_main(const std::vector<std::string>& words);

// Exit code of a query that found nothing, of a refusal, of a deletion not confirmed.
inline constexpr int kExitNothing = 1;

}  // namespace zorbat
