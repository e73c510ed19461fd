// Text lines as the DOS C library reads a file in text mode: a line ends in LF, a CR right
// before the LF is not part of it, and a last line without a line end still counts.  (A
// Ctrl-Z, which ends a text file, is cut off before the text comes here.)  The text is cut
// into stretches scanned on their own threads; a line belongs to the stretch it starts in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorsift/record_view.h"

namespace zorsift {

inline constexpr int kMaxLineCharacters = 1023;

struct LineCount {
    std::int64_t lines = 0;
    int longest = 0;
    bool too_long = false;                 // a line of more than kMaxLineCharacters
    std::vector<std::int64_t> in_stretch;  // the lines that start in each stretch
};

// last_line_counts: text ends where the file does, so a last line without LF is a line
// (otherwise it is the start of one that goes on beyond text).
LineCount count_lines(const unsigned char* text, std::size_t size, bool last_line_counts,
                      int threads);

// The first `lines` lines of text (or all there are, when fewer) as entries naming them by
// line_ref (offset in text, length) in their where; returns how many, and in after the
// offset just beyond the last of them (after its line end).  counted, when given, is
// count_lines of the same text with the same threads, which spares a pass.
std::int64_t find_lines(const unsigned char* text, std::size_t size, bool last_line_counts,
                        std::int64_t lines, int threads, SortEntry* entries, std::size_t& after,
                        const LineCount* counted = nullptr);

}  // namespace zorsift
