// The usage text of zorbat, printed to standard output for an unknown option letter.
#pragma once

namespace zorbat {

void print_usage();

}  // namespace zorbat
