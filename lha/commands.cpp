#include "lha/commands.h"

#include <cstdio>
#include <memory>

#include "lha/archive.h"
#include "lha/names.h"
#include "platform/console.h"
#include "platform/dos_name.h"
#include "platform/file_system.h"

namespace lha {

namespace {

platform::FileSystem& fs() {
    return platform::file_system();
}

void error(const std::string& text) {
    platform::console().write_err("lha: " + text + "\n");
}

// A line about a member, unless -n2 asked for silence.
void note(const Options& o, const std::string& text) {
    if (o.quiet < 2) platform::console().write_out(text + "\n");
}

// A stored name made harmless for a terminal: control characters become '?'.
std::string shown(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

class OpenFile {
  public:
    OpenFile(std::string_view path, platform::OpenMode mode) : handle_(fs().open(path, mode)) {}
    ~OpenFile() {
        if (handle_ >= 0) fs().close(handle_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int handle() const { return handle_; }
    bool ok() const { return handle_ >= 0; }
    bool close() {
        const int h = handle_;
        handle_ = -1;
        return h < 0 || fs().close(h) == 0;
    }

  private:
    int handle_;
};

bool read_file(std::string_view path, std::string& out) {
    OpenFile f(path, platform::OpenMode::read);
    if (!f.ok()) return false;
    const std::int64_t size = fs().length(f.handle());
    if (size < 0) return false;
    out.assign(static_cast<std::size_t>(size), '\0');
    return size == 0 ||
           fs().read_at(f.handle(), 0, out.data(), out.size()) == static_cast<std::int64_t>(size);
}

class FileSink final : public Sink {
  public:
    explicit FileSink(int handle) : handle_(handle) {}
    bool write(const unsigned char* data, std::size_t size) override {
        if (fs().write_at(handle_, offset_, data, size) != static_cast<std::int64_t>(size)) {
            return false;
        }
        offset_ += size;
        return true;
    }

  private:
    int handle_;
    std::uint64_t offset_ = 0;
};

class StdoutSink final : public Sink {
  public:
    bool write(const unsigned char* data, std::size_t size) override {
        return platform::console().write_out_binary(
            std::string_view(reinterpret_cast<const char*>(data), size));
    }
};

class NullSink final : public Sink {
  public:
    bool write(const unsigned char*, std::size_t) override { return true; }
};

platform::DosStamp stamp_of(const Member& m) {
    return m.has_unix_time ? platform::dos_stamp_of(m.unix_time) : m.dos_stamp;
}

std::uint32_t ordered(platform::DosStamp s) {
    return (static_cast<std::uint32_t>(s.date) << 16) | s.time;
}

// The archive opened for reading and its members; false (reported) when it cannot be
// opened.  A damaged header ends the list; the caller reports that after the members read.
struct OpenArchive {
    std::string path;
    std::unique_ptr<OpenFile> file;
    std::unique_ptr<FileSource> source;
    MemberList list;
};

bool open_archive(const Options& o, OpenArchive& a) {
    a.path = archive_path(o.archive);
    a.file = std::make_unique<OpenFile>(a.path, platform::OpenMode::read);
    if (!a.file->ok()) {
        error("cannot open the archive " + a.path);
        return false;
    }
    a.source = std::make_unique<FileSource>(a.file->handle());
    a.list = read_members(*a.source);
    return true;
}

// Which members the names on the command line pick (all when none is given); reports
// every name that picks nothing.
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
            error(name + ": not in the archive");
            all_found = false;
        }
    }
    return picked;
}

bool report_damage(const OpenArchive& a) {
    if (a.list.complete) return true;
    error(a.path + ": " + a.list.problem);
    return false;
}

std::string percent(std::uint64_t packed, std::uint64_t original) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f%%",
                  original == 0
                      ? 100.0
                      : 100.0 * static_cast<double>(packed) / static_cast<double>(original));
    return text;
}

// Writes a member to dest through a temporary file beside it, so that a damaged member
// never replaces what is on disk.
bool extract_file(OpenArchive& a, const Member& m, const std::string& dest) {
    std::string temp;
    for (int n = 0; n < 100 && temp.empty(); ++n) {
        std::string candidate = dest + ".$" + std::to_string(n);
        if (!fs().file_exists(candidate) && !fs().directory_exists(candidate)) temp = candidate;
    }
    OpenFile out(temp, platform::OpenMode::replace);
    if (temp.empty() || !out.ok()) {
        error(shown(m.path) + ": cannot create " + shown(dest));
        return false;
    }
    FileSink sink(out.handle());
    std::string problem;
    const bool unpacked = unpack(*a.source, m, sink, problem);
    const bool closed = out.close();
    if (!unpacked || !closed) {
        fs().remove(temp);
        error(shown(m.path) + ": " + (unpacked ? "cannot write " + shown(dest) : problem));
        return false;
    }
    if (fs().file_exists(dest) && fs().remove(dest) != 0) {
        fs().remove(temp);
        error(shown(m.path) + ": cannot replace " + shown(dest));
        return false;
    }
    if (fs().rename(temp, dest) != 0) {
        fs().remove(temp);
        error(shown(m.path) + ": cannot create " + shown(dest));
        return false;
    }
    fs().set_stamp(dest, stamp_of(m));
    return true;
}

std::string parent_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string archive_path(const std::string& name) {
    if (!platform::dos_name::has_extension(name) && !fs().file_exists(name)) return name + ".lzh";
    return name;
}

int add_members(const Options& o) {
    const std::string path = archive_path(o.archive);
    // The members kept from the archive as it is, byte for byte.
    std::vector<std::string> names, bytes;
    if (fs().file_exists(path)) {
        std::string old;
        if (!read_file(path, old)) {
            error("cannot read the archive " + path);
            return kExitFailed;
        }
        MemorySource source(old);
        MemberList list = read_members(source);
        if (!list.complete) {
            error(path + ": " + list.problem + "; the archive is left as it was");
            return kExitFailed;
        }
        for (const Member& m : list.members) {
            names.push_back(m.path);
            bytes.push_back(old.substr(m.header_offset, m.end_offset() - m.header_offset));
        }
    } else if (fs().directory_exists(path)) {
        error(path + " is a directory");
        return kExitFailed;
    }

    bool failed = false;
    std::vector<std::string> lines;
    for (const std::string& file : o.names) {
        if (fs().file_exists(path) && fs().same_file(file, path)) {
            error(file + ": the archive itself is not added");
            failed = true;
            continue;
        }
        std::string data;
        platform::FileInfo info;
        if (fs().stat(file, info) != 0 || !read_file(file, data)) {
            error("cannot read " + file);
            failed = true;
            continue;
        }
        const std::string stored = stored_name(file, o.keep_paths);
        PackedMember packed;
        if (stored.empty() || !pack(data, stored, platform::unix_time_of(info.stamp), packed)) {
            error(file + ": cannot be stored under this name");
            failed = true;
            continue;
        }
        std::size_t at = names.size();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (platform::dos_name::names_equal(names[i], stored)) at = i;
        }
        if (at == names.size()) {
            names.push_back(stored);
            bytes.emplace_back();
        }
        bytes[at] = std::move(packed.bytes);
        lines.push_back(shown(stored) + " - packed " + std::to_string(packed.original_size) +
                        " -> " + std::to_string(packed.packed_size) + " bytes (" + packed.method +
                        ", " + percent(packed.packed_size, packed.original_size) + ")");
    }
    if (failed) {
        error(path + " is left as it was");
        return kExitFailed;
    }

    std::string archive;
    for (const std::string& b : bytes)
        archive += b;
    archive += kEndMark;
    // Written in place, so that a file made beforehand (with the access rights its owner
    // chose) keeps them.
    OpenFile out(path, platform::OpenMode::create);
    bool written = out.ok() &&
                   fs().write_at(out.handle(), 0, archive.data(), archive.size()) ==
                       static_cast<std::int64_t>(archive.size()) &&
                   fs().resize(out.handle(), archive.size()) == 0;
    written = out.close() && written;
    if (!written) {
        error("cannot write the archive " + path);
        return kExitFailed;
    }
    for (const std::string& line : lines)
        note(o, line);
    return kExitOk;
}

int extract_members(const Options& o) {
    OpenArchive a;
    if (!open_archive(o, a)) return kExitFailed;
    bool all_found = true;
    const std::vector<bool> picked = selection(o, a.list, all_found);
    bool ok = all_found;

    std::string base = o.target;
    if (!base.empty()) {
        if (fs().make_directory(base) != 0) {
            error("cannot make the directory " + base);
            return kExitFailed;
        }
        if (!platform::dos_name::is_separator(base, base.size() - 1)) base += '/';
    }
    for (std::size_t i = 0; i < a.list.members.size(); ++i) {
        if (!picked[i]) continue;
        const Member& m = a.list.members[i];
        std::optional<std::string> rel = safe_relative_path(m.path);
        if (m.is_directory() && o.command == 'e') continue;
        if (!rel) {
            error(shown(m.path) + ": refused, the name leads outside the target directory");
            ok = false;
            continue;
        }
        if (m.is_directory()) {
            if (rel->find('|') != std::string::npos) continue;  // a symbolic link: not made
            if (fs().make_directory(base + *rel) != 0) {
                error(shown(m.path) + ": cannot make the directory");
                ok = false;
            }
            continue;
        }
        const std::string dest =
            base + (o.command == 'e' ? std::string(last_component(*rel)) : *rel);
        const std::string parent = parent_of(dest);
        if (!parent.empty() && fs().make_directory(parent) != 0) {
            error(shown(m.path) + ": cannot make the directory " + shown(parent));
            ok = false;
            continue;
        }
        platform::FileInfo info;
        if (!o.ignore_time && fs().stat(dest, info) == 0 &&
            ordered(info.stamp) >= ordered(stamp_of(m))) {
            note(o, shown(m.path) + " - skipped: the file on disk is not older (-c replaces it)");
            continue;
        }
        if (extract_file(a, m, dest)) {
            note(o, shown(m.path) + " - extracted");
        } else {
            ok = false;
        }
    }
    ok = report_damage(a) && ok;
    return ok ? kExitOk : kExitFailed;
}

int print_members(const Options& o) {
    OpenArchive a;
    if (!open_archive(o, a)) return kExitFailed;
    bool all_found = true;
    const std::vector<bool> picked = selection(o, a.list, all_found);
    bool ok = all_found;
    StdoutSink sink;
    for (std::size_t i = 0; i < a.list.members.size(); ++i) {
        const Member& m = a.list.members[i];
        if (!picked[i] || m.is_directory()) continue;
        std::string problem;
        if (!unpack(*a.source, m, sink, problem)) {
            error(shown(m.path) + ": " + problem);
            ok = false;
        }
    }
    ok = report_damage(a) && ok;
    return ok ? kExitOk : kExitFailed;
}

int test_members(const Options& o) {
    OpenArchive a;
    if (!open_archive(o, a)) return kExitFailed;
    bool all_found = true;
    const std::vector<bool> picked = selection(o, a.list, all_found);
    bool ok = all_found;
    NullSink sink;
    int tested = 0;
    for (std::size_t i = 0; i < a.list.members.size(); ++i) {
        const Member& m = a.list.members[i];
        if (!picked[i] || m.is_directory()) continue;
        std::string problem;
        ++tested;
        if (unpack(*a.source, m, sink, problem)) {
            note(o, shown(m.path) + " - OK");
        } else {
            error(shown(m.path) + ": " + problem);
            ok = false;
        }
    }
    ok = report_damage(a) && ok;
    if (ok) note(o, std::to_string(tested) + (tested == 1 ? " member" : " members") + " OK");
    return ok ? kExitOk : kExitFailed;
}

int list_members(const Options& o) {
    OpenArchive a;
    if (!open_archive(o, a)) return kExitFailed;
    bool all_found = true;
    const std::vector<bool> picked = selection(o, a.list, all_found);
    const bool verbose = o.command == 'v';
    platform::Console& out = platform::console();
    const char* rule =
        verbose ? "---------- ---------- ------ ---------- -------- ------ ---- -- -- ----\n"
                : "---------- ---------- ------ ---------- -------- ------ ---- ----\n";
    out.write_out(verbose
                      ? "  Original     Packed  Ratio Date       Time     Method CRC  Lv OS Name\n"
                      : "  Original     Packed  Ratio Date       Time     Method CRC  Name\n");
    out.write_out(rule);
    std::uint64_t original = 0, packed = 0;
    int count = 0;
    for (std::size_t i = 0; i < a.list.members.size(); ++i) {
        if (!picked[i]) continue;
        const Member& m = a.list.members[i];
        const platform::DosStamp s = stamp_of(m);
        char line[160];
        std::snprintf(line, sizeof line,
                      "%10llu %10llu %s %04d-%02d-%02d %02d:%02d:%02d %-6s %04x ",
                      static_cast<unsigned long long>(m.original_size),
                      static_cast<unsigned long long>(m.packed_size),
                      percent(m.packed_size, m.original_size).c_str(), s.year(), s.month(), s.day(),
                      s.hour(), s.minute(), s.second(), shown(m.method).c_str(), m.crc);
        std::string text = line;
        if (verbose) {
            char extra[16];
            std::snprintf(extra, sizeof extra, "%2d %-2s ", m.level,
                          m.os >= 0x20 && m.os < 0x7F
                              ? std::string(1, static_cast<char>(m.os)).c_str()
                              : "-");
            text += extra;
        }
        out.write_out(text + shown(m.path) + (m.is_directory() ? "/" : "") + "\n");
        original += m.original_size;
        packed += m.packed_size;
        ++count;
    }
    out.write_out(rule);
    char total[96];
    std::snprintf(total, sizeof total, "%10llu %10llu %s %d %s\n",
                  static_cast<unsigned long long>(original),
                  static_cast<unsigned long long>(packed), percent(packed, original).c_str(), count,
                  count == 1 ? "member" : "members");
    out.write_out(total);
    const bool ok = report_damage(a) && all_found;
    return ok ? kExitOk : kExitFailed;
}

}  // namespace lha
