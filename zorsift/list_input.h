// "@list" input: the files a list file names, one a line, joined into the work file
// SORTWK.TMP by the command interpreter's TYPE, which then is the input of the sort.
#pragma once

#include <string>

#include "platform/os/file_system.h"

namespace zorsift {

// Joins the listed files into the work file.  Reports every list or listed file that
// cannot be read and returns false when there was any; true when the work file holds them all.
bool join_listed_files(platform::FileSystem& fs, const std::string& list_name);

}  // namespace zorsift
