#include "zorsift/record_input.h"

#include <cstring>

#include "platform/os/file_system.h"

namespace zorsift {

bool RecordInput::open(const std::string& path) {
    close();
    handle_ = platform::file_system().open(path, platform::OpenMode::read);
    return handle_ >= 0;
}

void RecordInput::close() {
    lines_.reset();
    if (handle_ >= 0) platform::file_system().close(handle_);
    handle_ = -1;
}

RecordInput::Result RecordInput::measure(bool line_mode, int given_record_length, SortPlan& plan) {
    line_mode_ = line_mode;
    if (line_mode) return measure_lines(plan);
    std::int64_t length = platform::file_system().length(handle_);
    if (length < 0) return Result::read_error;
    plan.total_bytes = length;
    if (given_record_length > 0) {
        plan.record_length = given_record_length;
    } else {
        Result result = measure_first_line(plan);
        if (result != Result::ok) return result;
    }
    plan.record_count = plan.record_length > 0 ? plan.total_bytes / plan.record_length : 0;
    return Result::ok;
}

// The text is counted once for its lines and its longest line, then read again for the
// records: r must be known before the first record can be padded.
RecordInput::Result RecordInput::measure_lines(SortPlan& plan) {
    lines_ = std::make_unique<LineReader>(handle_, kLineBuffer - 1);
    std::int64_t count = 0;
    int longest = 0;
    const char* text;
    int length;
    for (;;) {
        LineReader::Line line = lines_->next(text, length);
        if (line == LineReader::Line::end) break;
        if (line == LineReader::Line::too_long) return Result::record_length_over;
        if (line == LineReader::Line::error) return Result::read_error;
        ++count;
        if (length > longest) longest = length;
    }
    lines_->rewind();
    plan.record_length = count > 0 ? longest + 2 : 0;
    plan.record_count = count;
    plan.total_bytes = count * plan.record_length;
    return Result::ok;
}

// The first line decides r for the whole file: its characters and its own line end.
RecordInput::Result RecordInput::measure_first_line(SortPlan& plan) {
    char head[kLineBuffer + 2];
    std::int64_t n = platform::file_system().read_at(handle_, 0, head, sizeof head);
    if (n < 0) return Result::read_error;
    const void* lf = std::memchr(head, '\n', static_cast<std::size_t>(n));
    int characters, line_end = 0;
    if (lf != nullptr) {
        int at = static_cast<int>(static_cast<const char*>(lf) - head);
        line_end = at > 0 && head[at - 1] == '\r' ? 2 : 1;
        characters = at + 1 - line_end;
    } else {
        // One line without a line end: the whole file, if it is short enough to be a line.
        characters = static_cast<int>(n);
    }
    if (characters > kLineBuffer - 1) return Result::record_length_over;
    plan.record_length = characters + line_end;
    return Result::ok;
}

bool RecordInput::read_block(std::int64_t w, int count, unsigned char* area, const SortPlan& plan) {
    const int r = plan.record_length;
    if (!line_mode_) {
        std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(r);
        std::int64_t got = platform::file_system().read_at(
            handle_, static_cast<std::uint64_t>(w * plan.block_bytes()), area, bytes);
        return got == static_cast<std::int64_t>(bytes);
    }
    for (int i = 0; i < count; ++i) {
        const char* text;
        int length;
        if (lines_->next(text, length) != LineReader::Line::ok) return false;
        unsigned char* record = area + static_cast<std::size_t>(i) * static_cast<std::size_t>(r);
        std::memcpy(record, text, static_cast<std::size_t>(length));
        std::memset(record + length, ' ', static_cast<std::size_t>(r - 2 - length));
        record[r - 2] = 0x0D;
        record[r - 1] = 0x0A;
    }
    return true;
}

}  // namespace zorsift
