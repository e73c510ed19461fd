#include "zorsift/line_reader.h"

#include <cstring>

#include "platform/os/file_system.h"

namespace zorsift {

namespace {
constexpr char kCtrlZ = 0x1A;
}

LineReader::LineReader(int handle, int max_characters)
    : handle_(handle), max_characters_(max_characters), buffer_(new char[kBufferSize]) {}

void LineReader::rewind() {
    offset_ = 0;
    pos_ = len_ = 0;
    at_end_ = failed_ = false;
}

// Keeps what is left of the buffer and appends the next piece of the file.
bool LineReader::fill() {
    if (at_end_) return false;
    if (pos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
    }
    std::int64_t n =
        platform::file_system().read_at(handle_, offset_, buffer_.get() + len_, kBufferSize - len_);
    if (n < 0) {
        failed_ = at_end_ = true;
        return false;
    }
    if (n == 0) {
        at_end_ = true;
        return false;
    }
    offset_ += static_cast<std::uint64_t>(n);
    char* fresh = buffer_.get() + len_;
    if (void* z = std::memchr(fresh, kCtrlZ, static_cast<std::size_t>(n))) {
        n = static_cast<char*>(z) - fresh;
        at_end_ = true;
    }
    len_ += static_cast<std::size_t>(n);
    return true;
}

LineReader::Line LineReader::next(const char*& text, int& length) {
    std::size_t searched = pos_;
    for (;;) {
        char* base = buffer_.get();
        void* lf = std::memchr(base + searched, '\n', len_ - searched);
        if (lf != nullptr) {
            std::size_t end = static_cast<std::size_t>(static_cast<char*>(lf) - base);
            std::size_t stop = end;
            if (stop > pos_ && base[stop - 1] == '\r') --stop;  // CR LF reads as LF
            text = base + pos_;
            std::size_t n = stop - pos_;
            pos_ = end + 1;
            if (n > static_cast<std::size_t>(max_characters_)) return Line::too_long;
            length = static_cast<int>(n);
            return Line::ok;
        }
        std::size_t pending = len_ - pos_;
        if (pending > static_cast<std::size_t>(max_characters_) + 1) return Line::too_long;
        if (!fill()) {
            if (failed_) return Line::error;
            if (len_ - pos_ == 0) return Line::end;
            // The last line has no line end.
            text = buffer_.get() + pos_;
            std::size_t n = len_ - pos_;
            pos_ = len_;
            if (n > static_cast<std::size_t>(max_characters_)) return Line::too_long;
            length = static_cast<int>(n);
            return Line::ok;
        }
        searched = pos_ + pending;
    }
}

}  // namespace zorsift
