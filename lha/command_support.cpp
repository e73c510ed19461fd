#include "lha/command_support.h"

#include <cstdarg>
#include <cstdio>

#include "lha/commands.h"
#include "lha/messages.h"
#include "lha/names.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"

namespace lha {

std::string archive_path(platform::FileSystem& fs, const std::string& name) {
    if (!platform::dos_name::has_extension(name) && !fs.file_exists(name)) return name + ".lzh";
    return name;
}

void say(const Options& o, const char* format, ...) {
    if (o.quiet >= 2) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    platform::console().write_out(line);
}

std::string shown(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

std::string ratio(std::uint64_t packed, std::uint64_t original) {
    char text[16];
    std::snprintf(text, sizeof text, kRatio,
                  original == 0
                      ? 100.0
                      : 100.0 * static_cast<double>(packed) / static_cast<double>(original));
    return text;
}

OpenFile::OpenFile(platform::FileSystem& fs, std::string_view path, platform::OpenMode mode)
    : fs_(fs), handle_(path.empty() ? -1 : fs.open(path, mode)) {}

OpenFile::~OpenFile() {
    if (handle_ >= 0) fs_.close(handle_);
}

bool OpenFile::close() {
    const int h = handle_;
    handle_ = -1;
    return h < 0 || fs_.close(h) == 0;
}

bool read_file(platform::FileSystem& fs, std::string_view path, std::string& out) {
    OpenFile f(fs, path, platform::OpenMode::read);
    if (!f.ok()) return false;
    const std::int64_t size = fs.length(f.handle());
    if (size < 0) return false;
    out.assign(static_cast<std::size_t>(size), '\0');
    return size == 0 ||
           fs.read_at(f.handle(), 0, out.data(), out.size()) == static_cast<std::int64_t>(size);
}

bool FileSink::write(const unsigned char* data, std::size_t size) {
    if (fs_.write_at(handle_, offset_, data, size) != static_cast<std::int64_t>(size)) return false;
    offset_ += size;
    return true;
}

bool StdoutSink::write(const unsigned char* data, std::size_t size) {
    return platform::console().write_out_binary(
        std::string_view(reinterpret_cast<const char*>(data), size));
}

platform::DosStamp stamp_of(const Member& m) {
    return m.has_unix_time ? platform::dos_stamp_of(m.unix_time) : m.dos_stamp;
}

std::uint32_t ordered(platform::DosStamp s) {
    return (static_cast<std::uint32_t>(s.date) << 16) | s.time;
}

bool open_archive(platform::FileSystem& fs, const Options& o, OpenArchive& a) {
    a.path = archive_path(fs, o.archive);
    a.file = std::make_unique<OpenFile>(fs, a.path, platform::OpenMode::read);
    if (!a.file->ok()) {
        platform::err_printf(kMsgCannotOpenArchive, a.path.c_str());
        return false;
    }
    a.source = std::make_unique<FileSource>(fs, a.file->handle());
    a.list = read_members(*a.source);
    return true;
}

bool report_damage(const OpenArchive& a) {
    if (a.list.complete) return true;
    platform::err_printf(kMsgProblem, a.path.c_str(), a.list.problem.c_str());
    return false;
}

std::vector<bool> selection(const Options& o, const MemberList& list, bool& all_found) {
    std::vector<bool> picked(list.members.size(), o.names.empty());
    all_found = true;
    for (const std::string& name : o.names) {
        bool found = false;
        for (std::size_t i = 0; i < list.members.size(); ++i) {
            if (name_matches(name, list.members[i].path)) {
                picked[i] = true;
                found = true;
            }
        }
        if (!found) {
            platform::err_printf(kMsgNotInArchive, shown(name).c_str());
            all_found = false;
        }
    }
    return picked;
}

}  // namespace lha
