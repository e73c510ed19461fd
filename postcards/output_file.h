// A file that the printed output writes (the PDF, the preview): written to a new file of
// its own beside it (the name with ".part" after it, made for this user only, never
// through a link) and put in its place when it is whole, so that a failed or broken-off
// run leaves the file as it was.  The PDF and the picture hold names and addresses, so
// the file stays readable by its owner only, as the book's exports do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zor::postcards {

class OutputFile {
  public:
    // on_partial is told the name of the file being written, and "" once it is gone or in
    // its place (for a break handler that removes it).
    OutputFile(std::string path, std::function<void(const std::string&)> on_partial);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False (reported) when the file cannot be made.
    bool open();
    // False once a write has failed (reported once).  The bytes may wait in a buffer
    // until keep().
    bool write(const char* data, std::size_t size);
    // Flushes the file and puts it in place; false (reported, the file removed) on failure.
    bool keep();
    // Removes what was written.
    void drop();

  private:
    bool flush();
    bool put(const char* data, std::size_t size);

    std::string path_, partial_;
    std::string buffer_;
    std::function<void(const std::string&)> on_partial_;
    int handle_ = -1;
    std::uint64_t offset_ = 0;
    bool failed_ = false;
};

}  // namespace zor::postcards
