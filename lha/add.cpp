// a and u: the archive rebuilt with the files packed in, written over the old one.
#include "lha/command_support.h"
#include "lha/commands.h"
#include "lha/messages.h"
#include "lha/names.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"

namespace lha {

namespace {

// The members of the archive as it is, byte for byte, in their order.
struct Kept {
    std::vector<std::string> names, bytes;
};

// False (reported) when the archive exists but cannot be read to its end.
bool keep_members(platform::FileSystem& fs, const std::string& path, Kept& kept) {
    if (fs.directory_exists(path)) {
        platform::err_printf(kMsgArchiveIsDirectory, path.c_str());
        return false;
    }
    if (!fs.file_exists(path)) return true;
    std::string old;
    if (!read_file(fs, path, old)) {
        platform::err_printf(kMsgCannotReadArchive, path.c_str());
        return false;
    }
    MemorySource source(old);
    const MemberList list = read_members(source);
    if (!list.complete) {
        platform::err_printf(kMsgDamagedArchiveKept, path.c_str(), list.problem.c_str());
        return false;
    }
    for (const Member& m : list.members) {
        kept.names.push_back(m.path);
        kept.bytes.push_back(old.substr(m.header_offset, m.end_offset() - m.header_offset));
    }
    return true;
}

// Written in place, so that a file made beforehand (with the access rights its owner
// chose) keeps them.
bool write_archive(platform::FileSystem& fs, const std::string& path, const std::string& bytes) {
    OpenFile out(fs, path, platform::OpenMode::create);
    bool written = out.ok() &&
                   fs.write_at(out.handle(), 0, bytes.data(), bytes.size()) ==
                       static_cast<std::int64_t>(bytes.size()) &&
                   fs.resize(out.handle(), bytes.size()) == 0;
    written = out.close() && written;
    return written;
}

}  // namespace

int add_members(platform::FileSystem& fs, const Options& o) {
    const std::string path = archive_path(fs, o.archive);
    Kept kept;
    if (!keep_members(fs, path, kept)) return kExitFailed;

    bool failed = false;
    std::vector<std::string> lines;
    for (const std::string& file : o.names) {
        if (fs.file_exists(path) && fs.same_file(file, path)) {
            platform::err_printf(kMsgArchiveNotAdded, file.c_str());
            failed = true;
            continue;
        }
        std::string data;
        platform::FileInfo info;
        if (fs.stat(file, info) != 0 || !read_file(fs, file, data)) {
            platform::err_printf(kMsgCannotReadFile, file.c_str());
            failed = true;
            continue;
        }
        const std::string stored = stored_name(file, o.keep_paths);
        PackedMember packed;
        if (stored.empty() || !pack(data, stored, platform::unix_time_of(info.stamp), packed)) {
            platform::err_printf(kMsgNoStoredName, file.c_str());
            failed = true;
            continue;
        }
        std::size_t at = kept.names.size();
        for (std::size_t i = 0; i < kept.names.size(); ++i)
            if (platform::dos_name::names_equal(kept.names[i], stored)) at = i;
        if (at == kept.names.size()) {
            kept.names.push_back(stored);
            kept.bytes.emplace_back();
        }
        kept.bytes[at] = std::move(packed.bytes);
        char line[1024];
        std::snprintf(line, sizeof line, kMsgPacked, shown(stored).c_str(),
                      static_cast<unsigned long long>(packed.original_size),
                      static_cast<unsigned long long>(packed.packed_size), packed.method.c_str(),
                      ratio(packed.packed_size, packed.original_size).c_str());
        lines.push_back(line);
    }
    if (failed) {
        platform::err_printf(kMsgArchiveKept, path.c_str());
        return kExitFailed;
    }

    std::string archive;
    for (const std::string& b : kept.bytes)
        archive += b;
    archive += kEndMark;
    if (!write_archive(fs, path, archive)) {
        platform::err_printf(kMsgCannotWriteArchive, path.c_str());
        return kExitFailed;
    }
    for (const std::string& line : lines)
        say(o, "%s", line.c_str());
    return kExitOk;
}

}  // namespace lha
