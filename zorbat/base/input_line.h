// Reading the text inputs of zorbat a line at a time with a fixed line buffer.
#pragma once

#include "platform/os/text_file.h"

namespace zorbat {

// Reads a line of at most size - 1 characters, its "\n" kept when it fits.  The rest of a
// longer line is skipped, so that it cannot pass for a line of its own.  False at the end
// of the file.
bool read_input_line(platform::TextReader& reader, char* line, int size);

// A line of bulk input (tagged or CSV), as read_input_line reads it.  Files made on Windows
// hold the IBM-extension kanji (髙, 﨑, ⅰ) at lead bytes FAh-FCh, which this system does not
// take for characters: they become the NEC-selected codes that the screens show and that
// typing them gives.
bool read_bulk_line(platform::TextReader& reader, char* line, int size);

}  // namespace zorbat
