// The usage text of zorbat, printed to standard output for an unknown option letter.
#pragma once

namespace zor {

void print_usage();

}  // namespace zor
