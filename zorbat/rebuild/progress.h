// The progress of a rebuild job: a counts line ("データ件数 : ...") and a bar line
// ("Done..  ･･･   %"), two rows apart, with the console cursor parked two rows below the bar.
//
// The bar is L characters "･" (L = 20, or 1 for fewer than 20 entries); with the step
// P = entry count / L, each stored entry whose count is a multiple of P turns the first
// count / P bytes into "o" (so the bar may grow past L, up to its 59 bytes).  An entry count
// of 0 steps by 1 and shows 100 %.
//
// The lines go into text VRAM with put_text (colour 7) at every change.  On a terminal they
// are also written at their row and column and rewritten in place; into a file or a pipe
// each is written once, in its last state, when the job ends.
#pragma once

#include <cstdint>

namespace zorbat {

class RebuildProgress {
  public:
    static constexpr int kBarBytes = 59;

    // The counts line goes at counts_row, column 1; the bar two rows below.
    RebuildProgress(std::int32_t entry_count, int counts_row);

    // Shows both lines with nothing stored yet and parks the cursor.
    void show();
    // One more entry stored.
    void stored();
    // The job is over (done or not): a file or a pipe gets both lines now.
    void finish();

    std::int32_t stored_count() const { return stored_; }
    const char* bar() const { return bar_; }

  private:
    void put_counts(bool to_terminal);
    void put_bar(bool to_terminal);
    void put_line(int row, const char* text, bool to_terminal);
    void park_cursor();

    std::int32_t entry_count_;
    std::int32_t stored_ = 0;
    std::int32_t step_;
    int counts_row_;
    bool terminal_;
    // A terminal is not redrawn for every entry of a large book: the counts line at most
    // once in this many entries (and whenever the bar changes, and at the end).
    std::int32_t redraw_every_;
    std::int32_t drawn_count_ = -1;  // the stored count the terminal shows
    bool finished_ = false;
    char bar_[kBarBytes + 1] = {};
    char counts_line_[96] = {};
    char bar_line_[96] = {};
};

}  // namespace zorbat
