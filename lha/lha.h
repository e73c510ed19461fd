// lha's entry: the command-line words (Shift-JIS, without the program name) to a command,
// its exit code back.
#pragma once

#include <string>
#include <vector>

namespace lha {

int lha_main(const std::vector<std::string>& args);

}  // namespace lha
