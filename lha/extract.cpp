// x and e: members written to files inside the target directory, never outside it.
#include "lha/command_support.h"
#include "lha/commands.h"
#include "lha/messages.h"
#include "lha/names.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"

namespace lha {

namespace {

// Unpacks a member into a temporary file beside dest and moves it into place only when
// its CRC is right, so that a damaged member never replaces what is on disk.  The temporary
// name is one where nothing stands, not even a link (which the file would be made through).
bool extract_file(platform::FileSystem& fs, OpenArchive& a, const Member& m,
                  const std::string& base, const std::string& rel) {
    const std::string name = shown(m.path);
    const std::string dest = base + rel;
    std::string temp;
    for (int n = 0; n < 100 && temp.empty(); ++n) {
        const std::string suffix = ".$" + std::to_string(n);
        std::string candidate = dest + suffix;
        if (!fs.file_exists(candidate) && !fs.directory_exists(candidate) &&
            fs.path_below(base, rel + suffix) == platform::PathBelow::plain) {
            temp = candidate;
        }
    }
    OpenFile out(fs, temp, platform::OpenMode::replace);
    if (!out.ok()) {
        platform::err_printf(kMsgCannotCreate, name.c_str(), shown(dest).c_str());
        return false;
    }
    FileSink sink(fs, out.handle());
    std::string problem;
    const bool unpacked = unpack(*a.source, m, sink, problem);
    const bool closed = out.close();
    if (!unpacked || !closed) {
        fs.remove(temp);
        if (unpacked) {
            platform::err_printf(kMsgCannotWrite, name.c_str(), shown(dest).c_str());
        } else {
            platform::err_printf(kMsgProblem, name.c_str(), problem.c_str());
        }
        return false;
    }
    if (fs.file_exists(dest) && fs.remove(dest) != 0) {
        fs.remove(temp);
        platform::err_printf(kMsgCannotReplace, name.c_str(), shown(dest).c_str());
        return false;
    }
    if (fs.rename(temp, dest) != 0) {
        fs.remove(temp);
        platform::err_printf(kMsgCannotCreate, name.c_str(), shown(dest).c_str());
        return false;
    }
    fs.set_stamp(dest, stamp_of(m));
    return true;
}

std::string parent_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A directory of the member's path that is a symbolic link would carry the member out of
// the target: every directory below the target is looked at without following links.
bool reached_without_links(platform::FileSystem& fs, const Member& m, const std::string& base,
                           const std::string& dirs) {
    if (dirs.empty() || fs.path_below(base, dirs) != platform::PathBelow::link) return true;
    platform::err_printf(kMsgThroughLink, shown(m.path).c_str());
    return false;
}

// One member: false when it failed (reported).
bool extract_member(platform::FileSystem& fs, const Options& o, OpenArchive& a, const Member& m,
                    const std::string& base) {
    const std::optional<std::string> rel = safe_relative_path(m.path);
    if (!rel) {
        platform::err_printf(kMsgOutsideTarget, shown(m.path).c_str());
        return false;
    }
    if (m.is_directory()) {
        if (rel->find('|') != std::string::npos) return true;  // a symbolic link: not made
        if (!reached_without_links(fs, m, base, *rel)) return false;
        if (fs.make_directory(base + *rel) != 0) {
            platform::err_printf(kMsgCannotMakeDirectory, shown(m.path).c_str(),
                                 shown(base + *rel).c_str());
            return false;
        }
        return true;
    }
    const std::string place = o.command == 'e' ? std::string(last_component(*rel)) : *rel;
    if (!reached_without_links(fs, m, base, parent_of(place))) return false;
    const std::string dest = base + place;
    const std::string parent = parent_of(dest);
    if (!parent.empty() && fs.make_directory(parent) != 0) {
        platform::err_printf(kMsgCannotMakeDirectory, shown(m.path).c_str(), shown(parent).c_str());
        return false;
    }
    platform::FileInfo info;
    if (!o.ignore_time && fs.stat(dest, info) == 0 && ordered(info.stamp) >= ordered(stamp_of(m))) {
        say(o, kMsgKeptNewer, shown(m.path).c_str());
        return true;
    }
    if (!extract_file(fs, a, m, base, place)) return false;
    say(o, kMsgExtracted, shown(m.path).c_str());
    return true;
}

}  // namespace

int extract_members(platform::FileSystem& fs, const Options& o) {
    OpenArchive a;
    if (!open_archive(fs, o, a)) return kExitFailed;
    bool ok = true;
    const std::vector<bool> picked = selection(o, a.list, ok);

    std::string base = o.target;
    if (!base.empty()) {
        if (fs.make_directory(base) != 0) {
            platform::err_printf(kMsgCannotMakeTarget, base.c_str());
            return kExitFailed;
        }
        if (!platform::dos_name::is_separator(base, base.size() - 1)) base += '/';
    }
    for (std::size_t i = 0; i < a.list.members.size(); ++i) {
        const Member& m = a.list.members[i];
        if (!picked[i] || (m.is_directory() && o.command == 'e')) continue;
        ok = extract_member(fs, o, a, m, base) && ok;
    }
    ok = report_damage(a) && ok;
    return ok ? kExitOk : kExitFailed;
}

}  // namespace lha
