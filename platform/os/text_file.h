// Text streams over the file layer, as a DOS C library opens them in text mode:
// a line ends in LF or CR LF (both read as "\n"), and a Ctrl-Z byte ends the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/file_system.h"

namespace platform {

class TextReader {
  public:
    // Over the installed file system, or over the one given.
    TextReader() = default;
    explicit TextReader(FileSystem& fs) : fs_(&fs) {}
    ~TextReader() { close(); }
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool open(std::string_view path);
    bool is_open() const { return handle_ >= 0; }
    void close();

    // As fgets: at most size - 1 bytes, the "\n" kept when it fits, then a NUL.
    // False at the end of the file with nothing read.
    bool read_line(char* buffer, std::size_t size);

  private:
    int peek();
    int next();
    FileSystem& fs() const { return fs_ != nullptr ? *fs_ : file_system(); }

    FileSystem* fs_ = nullptr;
    int handle_ = -1;
    std::uint64_t offset_ = 0;
    char data_[16384];
    std::size_t pos_ = 0, len_ = 0;
    bool end_ = false;
};

class TextWriter {
  public:
    // append_own: appended to as an output of this user's in a directory others may share
    // (OpenMode::own_file): never through a link, never into another user's file.
    enum class Mode { replace, append, append_own };
    enum class LineEnd { lf, crlf };

    TextWriter() = default;
    ~TextWriter() { close(); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    bool open(std::string_view path, Mode mode, LineEnd line_end = LineEnd::lf);
    bool is_open() const { return handle_ >= 0; }
    // False once any write has failed.
    bool write(std::string_view text);
    bool close();

  private:
    bool flush();

    int handle_ = -1;
    std::uint64_t offset_ = 0;
    LineEnd line_end_ = LineEnd::lf;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace platform
