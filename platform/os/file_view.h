// An open file's bytes as memory to read (FileSystem::view).  The real layer maps the file,
// so that a large input takes no fresh memory and is not copied; any other layer reads the
// bytes into memory of its own.
//
// A mapped file that another program cuts short while it is mapped can no longer give the
// bytes past the cut: reading them reads zeros instead (the process is not stopped by the
// system's bus error), and the view says it is no longer intact, so that whatever was made
// from it can be refused.
#pragma once

#include <cstddef>
#include <memory>

namespace platform {

class FileView {
  public:
    FileView() = default;
    virtual ~FileView() = default;
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // False once the file was cut short under the view.
    virtual bool intact() const { return true; }

  protected:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

class FileSystem;

// The first size bytes of the open file, read through fs.read_at into memory of the view's
// own; nullptr when they cannot all be read (the cause in fs.last_error()) or the memory
// cannot be had.
std::unique_ptr<FileView> read_into_view(FileSystem& fs, int handle, std::size_t size);

// The first size bytes of the open file descriptor, mapped; nullptr when the file cannot be
// mapped (a pipe, a device).  For the real file layer.
std::unique_ptr<FileView> map_view(int fd, std::size_t size);

}  // namespace platform
