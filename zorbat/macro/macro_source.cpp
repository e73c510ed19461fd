#include "zorbat/macro/macro_source.h"

#include <cstring>

namespace zorbat {

namespace {

// A line too long for a macro is kept up to here for the error report; the rest is counted.
constexpr std::size_t kKeptLength = 1024;

}  // namespace

bool MacroSource::open(const std::string& path) {
    lines_.clear();
    first_ = cursor_ = 0;
    at_end_ = false;
    path_ = path;
    return reader_.open(path);
}

void MacroSource::close() {
    reader_.close();
    lines_.clear();
}

bool MacroSource::read_line(std::string& text, std::size_t& length) {
    text.clear();
    length = 0;
    char piece[kKeptLength];
    bool any = false;
    for (;;) {
        // Cleared first, so that a NUL byte in the line is told from the end of the piece:
        // the piece ends at its line feed, or else at its last byte that is not NUL.
        std::memset(piece, 0, sizeof piece);
        if (!reader_.read_line(piece, sizeof piece)) break;
        any = true;
        const void* feed = std::memchr(piece, '\n', sizeof piece - 1);
        std::size_t size = sizeof piece - 1;
        if (feed != nullptr) {
            size = static_cast<std::size_t>(static_cast<const char*>(feed) - piece) + 1;
        } else {
            while (size > 0 && piece[size - 1] == '\0')
                --size;
        }
        const std::string_view got(piece, size);
        length += got.size();
        if (text.size() < kKeptLength) text.append(got.substr(0, kKeptLength - text.size()));
        if (!got.empty() && got.back() == '\n') {
            if (text.back() != '\n') text += '\n';
            break;
        }
    }
    return any;
}

const MacroLine* MacroSource::next() {
    if (cursor_ < first_) cursor_ = first_;
    if (cursor_ - first_ < lines_.size()) return &lines_[cursor_++ - first_];
    if (at_end_) return nullptr;
    std::string text;
    std::size_t length = 0;
    if (!read_line(text, length)) {
        at_end_ = true;
        return nullptr;
    }
    lines_.push_back(parse_macro_line(std::move(text), length));
    ++cursor_;
    return &lines_.back();
}

void MacroSource::forget_before(std::size_t position) {
    while (first_ < position && !lines_.empty()) {
        lines_.pop_front();
        ++first_;
    }
}

}  // namespace zorbat
