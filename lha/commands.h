// The commands of lha over the platform's file layer and console.  Each returns the exit
// code: 0 done, 1 something failed (a message on standard error says what).
#pragma once

#include "lha/options.h"

namespace lha {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int add_members(const Options& options);      // a, u
int extract_members(const Options& options);  // x, e
int print_members(const Options& options);    // p
int list_members(const Options& options);     // l, v
int test_members(const Options& options);     // t

// The archive's name as lha opens it: ".lzh" is added to a name without extension that
// does not exist as written.
std::string archive_path(const std::string& name);

}  // namespace lha
