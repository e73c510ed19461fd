#include "platform/os/text_file.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
constexpr char kCtrlZ = 0x1A;
}

bool TextReader::open(std::string_view path) {
    close();
    handle_ = fs().open(path, OpenMode::read);
    offset_ = 0;
    pos_ = len_ = 0;
    end_ = false;
    return handle_ >= 0;
}

void TextReader::close() {
    if (handle_ >= 0) fs().close(handle_);
    handle_ = -1;
}

int TextReader::peek() {
    if (pos_ == len_) {
        if (end_ || handle_ < 0) return -1;
        std::int64_t n = fs().read_at(handle_, offset_, data_, sizeof data_);
        if (n <= 0) {
            end_ = true;
            return -1;
        }
        offset_ += static_cast<std::uint64_t>(n);
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
    }
    if (data_[pos_] == kCtrlZ) {
        end_ = true;
        pos_ = len_ = 0;
        return -1;
    }
    return static_cast<unsigned char>(data_[pos_]);
}

int TextReader::next() {
    int c = peek();
    if (c >= 0) ++pos_;
    return c;
}

bool TextReader::read_line(char* buffer, std::size_t size) {
    if (size == 0) return false;
    std::size_t n = 0;
    bool any = false;
    while (n + 1 < size) {
        if (peek() < 0) break;
        // The plain bytes up to the next one that needs a look (a line end, Ctrl-Z) go at
        // once.
        const std::size_t room = std::min(len_ - pos_, size - 1 - n);
        const char* from = data_ + pos_;
        std::size_t k = room;
        for (char stop : {'\n', '\r', kCtrlZ}) {
            const void* at = std::memchr(from, stop, k);
            if (at != nullptr) k = static_cast<std::size_t>(static_cast<const char*>(at) - from);
        }
        if (k > 0) {
            std::memcpy(buffer + n, data_ + pos_, k);
            n += k;
            pos_ += k;
            any = true;
            continue;
        }
        int c = next();
        if (c < 0) break;
        any = true;
        if (c == '\r' && peek() == '\n') continue;  // CR LF reads as LF
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return any;
}

bool TextWriter::open(std::string_view path, Mode mode, LineEnd line_end) {
    close();
    handle_ = file_system().open(path, mode == Mode::replace      ? OpenMode::replace
                                       : mode == Mode::append_own ? OpenMode::own_file
                                                                  : OpenMode::create);
    if (handle_ < 0) return false;
    std::int64_t len = mode != Mode::replace ? file_system().length(handle_) : 0;
    offset_ = len > 0 ? static_cast<std::uint64_t>(len) : 0;
    line_end_ = line_end;
    failed_ = false;
    buffer_.clear();
    return true;
}

bool TextWriter::write(std::string_view text) {
    if (handle_ < 0) return false;
    if (line_end_ == LineEnd::lf) {
        buffer_.append(text);
    } else {
        for (char c : text) {
            if (c == '\n') buffer_ += '\r';
            buffer_ += c;
        }
    }
    if (buffer_.size() >= 16384) flush();
    return !failed_;
}

bool TextWriter::flush() {
    if (!buffer_.empty()) {
        std::int64_t n = file_system().write_at(handle_, offset_, buffer_.data(), buffer_.size());
        if (n != static_cast<std::int64_t>(buffer_.size())) failed_ = true;
        if (n > 0) offset_ += static_cast<std::uint64_t>(n);
        buffer_.clear();
    }
    return !failed_;
}

bool TextWriter::close() {
    if (handle_ < 0) return !failed_;
    flush();
    if (file_system().close(handle_) != 0) failed_ = true;
    handle_ = -1;
    return !failed_;
}

}  // namespace platform
