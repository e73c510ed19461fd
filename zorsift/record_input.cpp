#include "zorsift/record_input.h"

#include <cstring>
#include <new>

#include "zorsift/line_scan.h"
#include "zorsift/work_pool.h"

namespace zorsift {

namespace {

constexpr unsigned char kCtrlZ = 0x1A;
constexpr std::size_t kCountBuffer = std::size_t{4} << 20;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kTouchStretch = std::size_t{8} << 20;

// Touches every page of a fresh area on all threads, so that the system's work of making
// the pages is shared out instead of falling on the one thread that then reads into them
// (a chunk read from the file; a view needs none).
void touch_pages(unsigned char* area, std::size_t bytes, int threads) {
    std::int64_t stretches = static_cast<std::int64_t>((bytes + kTouchStretch - 1) / kTouchStretch);
    parallel_for(threads, stretches, [&](std::int64_t s) {
        std::size_t from = static_cast<std::size_t>(s) * kTouchStretch;
        std::size_t to = from + kTouchStretch < bytes ? from + kTouchStretch : bytes;
        for (std::size_t at = from; at < to; at += kPage)
            area[at] = 0;
    });
}

// The bytes before the first Ctrl-Z.
std::size_t before_ctrl_z(const unsigned char* text, std::size_t size) {
    if (size == 0) return 0;
    const void* z = std::memchr(text, kCtrlZ, size);
    return z == nullptr ? size
                        : static_cast<std::size_t>(static_cast<const unsigned char*>(z) - text);
}

}  // namespace

bool RecordInput::open(const std::string& path) {
    close();
    handle_ = fs_.open(path, platform::OpenMode::read);
    return handle_ >= 0;
}

void RecordInput::close() {
    if (handle_ >= 0) fs_.close(handle_);
    handle_ = -1;
}

void RecordInput::release() {
    view_.reset();
    lines_.reset();
    bytes_.reset();
    chunk_lines_.reset();
    bytes_room_ = lines_room_ = 0;
}

std::int64_t RecordInput::length() {
    return fs_.length(handle_);
}

// Room for a chunk of bytes and the entries of up to `lines` lines; the rooms are kept
// from chunk to chunk.
bool RecordInput::reserve(std::size_t bytes, std::size_t lines) {
    if (bytes > bytes_room_) {
        bytes_.reset();
        bytes_room_ = 0;
        bytes_ = platform::large_area<unsigned char>(bytes);
        if (bytes_ == nullptr) return false;
        bytes_room_ = bytes;
    }
    if (lines > lines_room_) {
        chunk_lines_.reset();
        lines_room_ = 0;
        chunk_lines_ = platform::large_area<SortEntry>(lines);
        if (chunk_lines_ == nullptr) return false;
        lines_room_ = lines;
    }
    return true;
}

RecordInput::Result RecordInput::measure(
    bool line_mode, int given_record_length, SortPlan& plan, int threads, std::uint64_t text_limit,
    const std::function<bool(std::uint64_t, const SortPlan&)>& keep_text) {
    line_mode_ = line_mode;
    if (line_mode) return measure_lines(plan, threads, text_limit, keep_text);
    return measure_fixed(given_record_length, plan);
}

RecordInput::Result RecordInput::measure_fixed(int given_record_length, SortPlan& plan) {
    std::int64_t length = fs_.length(handle_);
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

// The first line decides r for the whole file: its characters and its own line end.
RecordInput::Result RecordInput::measure_first_line(SortPlan& plan) {
    char head[kLineBuffer + 2];
    std::int64_t n = fs_.read_at(handle_, 0, head, sizeof head);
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

// The text is read once for its lines and its longest line: r must be known before the
// first record can be padded.
RecordInput::Result RecordInput::measure_lines(
    SortPlan& plan, int threads, std::uint64_t text_limit,
    const std::function<bool(std::uint64_t, const SortPlan&)>& keep_text) {
    std::int64_t length = fs_.length(handle_);
    if (length < 0) return Result::read_error;
    std::int64_t lines = 0;
    int longest = 0;
    LineCount counted;
    // A view that cannot be had (no memory to read it into) leaves the streaming count,
    // which also tells a read that fails.
    if (length > 0 && static_cast<std::uint64_t>(length) <= text_limit) {
        view_ = fs_.view(handle_, static_cast<std::size_t>(length));
    }
    bool in_memory = view_ != nullptr || length == 0;
    if (in_memory) {
        const unsigned char* text = view_ != nullptr ? view_->data() : nullptr;
        text_end_ = before_ctrl_z(text, static_cast<std::size_t>(length));
        counted = count_lines(text, static_cast<std::size_t>(text_end_), true, threads);
        if (!intact()) return Result::read_error;  // cut short under the view
        if (counted.too_long) return Result::record_length_over;
        lines = counted.lines;
        longest = counted.longest;
    } else {
        release();
        Result result = count_streaming(lines, longest);
        if (result != Result::ok) return result;
    }
    plan.record_length = lines > 0 ? longest + 2 : 0;
    plan.record_count = lines;
    plan.total_bytes = lines * plan.record_length;
    if (!in_memory) return Result::ok;

    if (keep_text(text_end_, plan)) {
        lines_ = platform::large_area<SortEntry>(static_cast<std::size_t>(lines > 0 ? lines : 1));
        if (lines_ != nullptr) {
            std::size_t after;
            const unsigned char* text = view_ != nullptr ? view_->data() : nullptr;
            if (find_lines(text, static_cast<std::size_t>(text_end_), true, lines, threads,
                           lines_.get(), after, &counted) != lines) {
                return Result::read_error;
            }
            return Result::ok;
        }
    }
    release();  // each chunk reads its stretch again
    return Result::ok;
}

// Counts the lines through a buffer, keeping a line that runs over the buffer's end for the
// next piece.  Sets where the text ends.
RecordInput::Result RecordInput::count_streaming(std::int64_t& lines, int& longest) {
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kCountBuffer]);
    if (buffer == nullptr) return Result::no_memory;
    std::uint64_t offset = 0;
    std::size_t carried = 0;
    lines = 0;
    longest = 0;
    auto add = [&](const LineCount& c) {
        lines += c.lines;
        if (c.longest > longest) longest = c.longest;
        return !c.too_long;
    };
    for (;;) {
        std::int64_t n =
            fs_.read_at(handle_, offset, buffer.get() + carried, kCountBuffer - carried);
        if (n < 0) return Result::read_error;
        std::size_t fresh = before_ctrl_z(buffer.get() + carried, static_cast<std::size_t>(n));
        offset += fresh;
        std::size_t size = carried + fresh;
        if (n == 0 || fresh < static_cast<std::size_t>(n)) {  // the text ends here
            text_end_ = offset;
            return add(count_lines(buffer.get(), size, true, 1)) ? Result::ok
                                                                 : Result::record_length_over;
        }
        std::size_t complete = size;
        while (complete > 0 && buffer[complete - 1] != '\n')
            --complete;
        if (!add(count_lines(buffer.get(), complete, false, 1))) return Result::record_length_over;
        carried = size - complete;
        // A line end after more than 1023 characters (and a CR) is too late.
        if (carried > static_cast<std::size_t>(kMaxLineCharacters) + 1) {
            return Result::record_length_over;
        }
        std::memmove(buffer.get(), buffer.get() + complete, carried);
    }
}

RecordInput::Result RecordInput::take(std::int64_t first, std::int64_t count, const SortPlan& plan,
                                      int threads, ChunkRecords& chunk) {
    const std::size_t r = static_cast<std::size_t>(plan.record_length);
    chunk.first = first;
    chunk.count = count;
    chunk.lines = line_mode_;
    if (!line_mode_) {
        std::size_t bytes = static_cast<std::size_t>(count) * r;
        // All the records at once: the file's own view of them.  Without one (no memory to
        // read it into, or a read that fails) they are read as a chunk, which tells why.
        if (first == 0 && count == plan.record_count && bytes > 0) {
            view_ = fs_.view(handle_, bytes);
            if (view_ != nullptr) {
                chunk.fixed = FixedRecords{view_->data(), r};
                return Result::ok;
            }
        }
        if (!reserve(bytes, 0)) return Result::no_memory;
        touch_pages(bytes_.get(), bytes, threads);
        if (fs_.read_at(handle_, static_cast<std::uint64_t>(first) * r, bytes_.get(), bytes) !=
            static_cast<std::int64_t>(bytes)) {
            return Result::read_error;
        }
        chunk.fixed = FixedRecords{bytes_.get(), r};
        return Result::ok;
    }
    if (whole_in_memory()) {
        chunk.padded = PaddedLines{view_ != nullptr ? view_->data() : nullptr, plan.record_length};
        chunk.entries = lines_.get() + first;
        return Result::ok;
    }
    // A line takes at most r bytes of the file (its characters and CR LF), so count lines
    // are within count x r bytes.
    std::uint64_t left = text_end_ - next_byte_;
    std::uint64_t most = static_cast<std::uint64_t>(count) * r;
    std::size_t bytes = static_cast<std::size_t>(left < most ? left : most);
    if (!reserve(static_cast<std::size_t>(count) * r, static_cast<std::size_t>(count))) {
        return Result::no_memory;
    }
    if (fs_.read_at(handle_, next_byte_, bytes_.get(), bytes) != static_cast<std::int64_t>(bytes)) {
        return Result::read_error;
    }
    std::size_t after;
    bool at_end = next_byte_ + bytes == text_end_;
    if (find_lines(bytes_.get(), bytes, at_end, count, threads, chunk_lines_.get(), after) !=
        count) {
        return Result::read_error;  // the file changed since its lines were counted
    }
    next_byte_ += after;
    chunk.padded = PaddedLines{bytes_.get(), plan.record_length};
    chunk.entries = chunk_lines_.get();
    return Result::ok;
}

}  // namespace zorsift
