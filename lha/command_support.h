// What the commands share: files opened for the length of a command, sinks for unpacked
// bytes, the archive opened with its member list, member selection by name, and the
// printing of messages and names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lha/archive.h"
#include "lha/memory_streams.h"
#include "lha/options.h"
#include "platform/os/file_system.h"

namespace lha {

// A member line on standard output, unless -n2 asked for silence.
void say(const Options& o, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A stored name made harmless for a terminal: control characters become '?'.
std::string shown(std::string_view name);

// "37.5%": packed against original.
std::string ratio(std::uint64_t packed, std::uint64_t original);

class OpenFile {
  public:
    OpenFile(platform::FileSystem& fs, std::string_view path, platform::OpenMode mode);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int handle() const { return handle_; }
    bool ok() const { return handle_ >= 0; }
    bool close();  // false when closing failed

  private:
    platform::FileSystem& fs_;
    int handle_;
};

// The whole file; false when it cannot be read.
bool read_file(platform::FileSystem& fs, std::string_view path, std::string& out);

class FileSink final : public Sink {
  public:
    FileSink(platform::FileSystem& fs, int handle) : fs_(fs), handle_(handle) {}
    bool write(const unsigned char* data, std::size_t size) override;

  private:
    platform::FileSystem& fs_;
    int handle_;
    std::uint64_t offset_ = 0;
};

// Standard output, the bytes as they are.
class StdoutSink final : public Sink {
  public:
    bool write(const unsigned char* data, std::size_t size) override;
};

// A member's time as a local DOS stamp, and stamps in order of time.
platform::DosStamp stamp_of(const Member& m);
std::uint32_t ordered(platform::DosStamp s);

// The archive of the command line opened for reading, with the members up to the first
// header that cannot be read.
struct OpenArchive {
    std::string path;
    std::unique_ptr<OpenFile> file;
    std::unique_ptr<FileSource> source;
    MemberList list;
};
// False (reported) when the archive cannot be opened.
bool open_archive(platform::FileSystem& fs, const Options& o, OpenArchive& a);
// True when every member could be read; otherwise reports where the walk stopped.
bool report_damage(const OpenArchive& a);

// Which members the names on the command line pick (all when none is given); each name
// that picks nothing is reported and clears all_found.
std::vector<bool> selection(const Options& o, const MemberList& list, bool& all_found);

}  // namespace lha
