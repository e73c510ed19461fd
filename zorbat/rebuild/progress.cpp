#include "zorbat/rebuild/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/os/console.h"
#include "screen/cursor.h"
#include "screen/text_writer.h"
#include "zorbat/base/messages.h"

namespace zorbat {

namespace {

constexpr int kLongBar = 20;
constexpr int kShortBar = 1;
constexpr char kBarFill = static_cast<char>(0xA5);  // "･", half-width
constexpr char kBarDone = 'o';
constexpr int kColour = 7;
constexpr int kBarRowsBelow = 2;
constexpr int kCursorRowsBelow = 4;
// How many times at most a terminal sees the counts line redrawn in a job.
constexpr std::int32_t kTerminalRedraws = 256;

}  // namespace

RebuildProgress::RebuildProgress(std::int32_t entry_count, int counts_row)
    : entry_count_(entry_count),
      counts_row_(counts_row),
      terminal_(platform::console().out_is_terminal()) {
    int length = entry_count < kLongBar ? kShortBar : kLongBar;
    step_ = entry_count / length;
    if (step_ <= 0) step_ = 1;  // no entries counted, yet some found: one "o" each
    redraw_every_ = std::max<std::int32_t>(1, entry_count / kTerminalRedraws);
    std::memset(bar_, kBarFill, static_cast<std::size_t>(length));
}

void RebuildProgress::show() {
    put_counts(terminal_);
    put_bar(terminal_);
    park_cursor();
}

void RebuildProgress::stored() {
    ++stored_;
    bool bar_changes = stored_ % step_ == 0;
    if (bar_changes) {
        std::int32_t done = std::min<std::int32_t>(stored_ / step_, kBarBytes);
        std::memset(bar_, kBarDone, static_cast<std::size_t>(done));
    }
    bool redraw = terminal_ && (bar_changes || stored_ % redraw_every_ == 0);
    put_counts(redraw);
    if (bar_changes) put_bar(redraw);
    if (redraw) park_cursor();
}

void RebuildProgress::finish() {
    if (finished_) return;
    finished_ = true;
    if (!terminal_) {
        platform::out_printf("%s\n%s\n", counts_line_, bar_line_);
    } else if (drawn_count_ != stored_) {
        put_counts(true);
        park_cursor();
    }
}

void RebuildProgress::put_counts(bool to_terminal) {
    std::snprintf(counts_line_, sizeof counts_line_, kMsgProgressCounts,
                  static_cast<long>(entry_count_), static_cast<long>(stored_));
    put_line(counts_row_, counts_line_, to_terminal);
    if (to_terminal) drawn_count_ = stored_;
}

void RebuildProgress::put_bar(bool to_terminal) {
    long percent =
        entry_count_ > 0 ? static_cast<long>(std::int64_t{stored_} * 100 / entry_count_) : 100;
    std::snprintf(bar_line_, sizeof bar_line_, kMsgProgressBar, bar_, percent);
    put_line(counts_row_ + kBarRowsBelow, bar_line_, to_terminal);
}

void RebuildProgress::put_line(int row, const char* text, bool to_terminal) {
    zor::put_text(row, 1, text, static_cast<int>(std::strlen(text)), kColour);
    if (!to_terminal) return;
    zor::move_cursor(row, 1);
    platform::out_printf("%s", text);
}

void RebuildProgress::park_cursor() {
    if (terminal_) zor::move_cursor(counts_row_ + kCursorRowsBelow, 1);
}

}  // namespace zorbat
