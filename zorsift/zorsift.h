// zorsift: sorts a file of fixed-length records, or of text lines padded to a common length,
// by a byte-range key.  The input is sorted in memory in blocks of at most 65535 bytes, the
// sorted blocks are written one after another into the output file and then merged.
//
// Exit code 0 after a complete sort; 1 after any failure and after a run without arguments.
#pragma once

#include <string>
#include <vector>

#include "zorsift/merge_phase.h"

namespace zorsift {

// One run of the program: the command-line words after the program name, in Shift-JIS; the
// exit code.
int zorsift_main(const std::vector<std::string>& args, const MergeTuning& tuning = {});

}  // namespace zorsift
