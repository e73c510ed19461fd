// Text lines as the DOS C library reads a file in text mode: a line ends in LF or CR LF,
// a Ctrl-Z byte ends the file, and a last line without a line end still counts.  Reads
// through a large buffer so that a long input costs few calls into the file layer.
#pragma once

#include <cstdint>
#include <memory>

namespace zorsift {

class LineReader {
  public:
    enum class Line { ok, end, too_long, error };

    // Reads the open file handle from its start; lines longer than max_characters are
    // reported as too_long.
    LineReader(int handle, int max_characters);
    void rewind();

    // The next line without its line end; text stays valid until the next call.
    Line next(const char*& text, int& length);

  private:
    bool fill();

    static constexpr std::size_t kBufferSize = 1 << 16;
    int handle_;
    int max_characters_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t offset_ = 0;
    std::size_t pos_ = 0, len_ = 0;
    bool at_end_ = false;  // the file or a Ctrl-Z reached: nothing more to read
    bool failed_ = false;
};

}  // namespace zorsift
