/*
 * Writes bytes to a partial file beside the target and swaps it in at the end. open() picks a free
 * partial name, write() gathers small pieces in a buffer, and flush() hands them to put(), which
 * writes at a running offset. keep() flushes, syncs, closes and renames in that order, while
 * drop() clears away an unfinished file. A failed write sets failed_, after which write() and
 * keep() refuse to go on.
 */
#include "postcards/output_file.h"

#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "postcards/messages.h"

namespace zor::postcards {

namespace {

constexpr const char* kPartialSuffix = ".part";
constexpr int kPartialNames = 10;
// cairo hands its output over a few bytes at a time (tens of thousands of pieces for a
// thousand cards): they go to the file in pieces of this size.
constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

OutputFile::OutputFile(std::string path, std::function<void(const std::string&)> on_partial)
    : path_(std::move(path)), on_partial_(std::move(on_partial)) {}

OutputFile::~OutputFile() {
    // After a successful keep() there is no handle and no partial name left, so this does nothing;
    // otherwise it removes the unfinished file.
    drop();
}

bool OutputFile::open() {
    platform::FileSystem& fs = platform::file_system();
    platform::FileInfo info;
    if (path_.empty() || fs.directory_exists(path_) ||
        (fs.stat(path_, info) == 0 && !info.regular)) {
        platform::err_printf(kMsgCreate, path_.c_str());
        return false;
    }
    partial_ = path_ + kPartialSuffix;
    // The names tried are .part and then .part1 to .part9; if the last one exists too, the handle
    // stays -1 and open() fails.
    for (int n = 1; fs.file_exists(partial_) && n < kPartialNames; ++n)
        partial_ = path_ + kPartialSuffix + std::to_string(n);
    handle_ = fs.file_exists(partial_) ? -1 : fs.open(partial_, platform::OpenMode::private_file);
    if (handle_ < 0) {
        platform::err_printf(kMsgCreate, path_.c_str());
        partial_.clear();
        return false;
    }
    if (on_partial_) on_partial_(partial_);
    return true;
}

bool OutputFile::write(const char* data, std::size_t size) {
    if (failed_ || handle_ < 0) return false;
    // Buffered bytes go out before a large piece that bypasses the buffer, so the order in the
    // file is kept.
    if (buffer_.size() + size > kBufferBytes && !flush()) return false;
    if (size >= kBufferBytes) return put(data, size);
    if (buffer_.capacity() < kBufferBytes) buffer_.reserve(kBufferBytes);
    buffer_.append(data, size);
    return true;
}

bool OutputFile::flush() {
    const bool ok = buffer_.empty() || put(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

bool OutputFile::put(const char* data, std::size_t size) {
    const std::int64_t written = platform::file_system().write_at(handle_, offset_, data, size);
    if (written != static_cast<std::int64_t>(size)) {
        failed_ = true;
        platform::err_printf(kMsgWrite, path_.c_str());
        return false;
    }
    offset_ += size;
    return true;
}

bool OutputFile::keep() {
    if (handle_ < 0 || failed_ || !flush()) {
        drop();
        return false;
    }
    platform::FileSystem& fs = platform::file_system();
    if (fs.sync(handle_) != 0) {
        platform::err_printf(kMsgWrite, path_.c_str());
        drop();
        return false;
    }
    fs.close(handle_);
    // With the handle at -1, a drop() after a failed rename removes the partial file without
    // closing the handle twice.
    handle_ = -1;
    fs.remove(path_);  // what stood under the name; a link goes, not what it points to
    if (fs.rename(partial_, path_) != 0) {
        platform::err_printf(kMsgCreate, path_.c_str());
        drop();
        return false;
    }
    fs.sync_directory(platform::dos_name::directory_prefix(path_));
    partial_.clear();
    if (on_partial_) on_partial_("");
    return true;
}

void OutputFile::drop() {
    platform::FileSystem& fs = platform::file_system();
    buffer_.clear();
    if (handle_ >= 0) fs.close(handle_);
    handle_ = -1;
    if (!partial_.empty()) {
        fs.remove(partial_);
        partial_.clear();
        if (on_partial_) on_partial_("");
    }
}

}  // namespace zor::postcards
