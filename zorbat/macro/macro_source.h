// The macro file as the interpreter reads it: one line after the other, with the
// positions a loop goes back to.  Lines are read from the file as they are needed and
// kept from the oldest position the interpreter may still go back to.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/os/text_file.h"
#include "zorbat/macro/macro_statements.h"

namespace zorbat {

class MacroSource {
  public:
    bool open(const std::string& path);
    void close();
    // The path it was opened with.
    const std::string& path() const { return path_; }

    // The next line, or nullptr at the end of the file.  The line stays valid until
    // forget_before passes it.
    const MacroLine* next();
    // The number of the line next() gives next.
    std::size_t position() const { return cursor_; }
    // Makes next() give line number position again (one not yet forgotten).
    void seek(std::size_t position) { cursor_ = position; }
    // Lines before position will not be asked for again.
    void forget_before(std::size_t position);

  private:
    bool read_line(std::string& text, std::size_t& length);

    platform::TextReader reader_;
    std::string path_;
    std::deque<MacroLine> lines_;
    std::size_t first_ = 0;  // the number of lines_.front()
    std::size_t cursor_ = 0;
    bool at_end_ = false;
};

}  // namespace zorbat
