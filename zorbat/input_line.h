// Reading the text inputs of zorbat a line at a time with a fixed line buffer.
#pragma once

#include "platform/os/text_file.h"

namespace zorbat {

// Reads a line of at most size - 1 characters, its "\n" kept when it fits.  The rest of a
// longer line is skipped, so that it cannot pass for a line of its own.  False at the end
// of the file.
bool read_input_line(platform::TextReader& reader, char* line, int size);

}  // namespace zorbat
