// zorsift: sorts a file of fixed-length records, or of text lines padded to a common length,
// by a byte-range key.  The input is sorted in blocks of at most 65535 bytes, each by comb
// sort, and the sorted blocks are merged; the output is the one the written algorithm
// gives, byte for byte.  Blocks are sorted and merged on as many of the machine's threads as
// the input keeps busy, in memory while the input fits (sort_tuning.h tells the limits and
// their settings).
//
// Exit code 0 after a complete sort; 1 after any failure and after a run without arguments.
#pragma once

#include <string>
#include <vector>

#include "platform/os/file_system.h"
#include "zorsift/sort_tuning.h"

namespace zorsift {

// One run of the program on the files of fs: the command-line words after the program name,
// in Shift-JIS; the exit code.  What tuning leaves 0 comes from the environment and the
// machine.
int zorsift_main(platform::FileSystem& fs, const std::vector<std::string>& args,
                 const SortTuning& tuning = {});

}  // namespace zorsift
