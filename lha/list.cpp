// l and v: one line a member, then the totals.
#include <cstdio>

#include "lha/command_support.h"
#include "lha/commands.h"
#include "lha/messages.h"
#include "platform/os/console.h"

namespace lha {

int list_members(platform::FileSystem& fs, const Options& o) {
    OpenArchive a;
    if (!open_archive(fs, o, a)) return kExitFailed;
    bool ok = true;
    const std::vector<bool> picked = selection(o, a.list, ok);
    const bool verbose = o.command == 'v';
    platform::Console& out = platform::console();
    out.write_out(verbose ? kListHeadingVerbose : kListHeading);
    out.write_out(verbose ? kListRuleVerbose : kListRule);
    std::uint64_t original = 0, packed = 0;
    int count = 0;
    for (std::size_t i = 0; i < a.list.members.size(); ++i) {
        if (!picked[i]) continue;
        const Member& m = a.list.members[i];
        const platform::DosStamp s = stamp_of(m);
        char line[256];
        std::snprintf(line, sizeof line, kListLine,
                      static_cast<unsigned long long>(m.original_size),
                      static_cast<unsigned long long>(m.packed_size),
                      ratio(m.packed_size, m.original_size).c_str(), s.year(), s.month(), s.day(),
                      s.hour(), s.minute(), s.second(), shown(m.method).c_str(), m.crc);
        std::string text = line;
        if (verbose) {
            const std::string os =
                m.os >= 0x20 && m.os < 0x7F ? std::string(1, static_cast<char>(m.os)) : "-";
            std::snprintf(line, sizeof line, kListLevelOs, m.level, os.c_str());
            text += line;
        }
        out.write_out(text + shown(m.path) + (m.is_directory() ? "/" : "") + "\n");
        original += m.original_size;
        packed += m.packed_size;
        ++count;
    }
    out.write_out(verbose ? kListRuleVerbose : kListRule);
    char total[128];
    std::snprintf(total, sizeof total, kListTotal, static_cast<unsigned long long>(original),
                  static_cast<unsigned long long>(packed), ratio(packed, original).c_str(), count,
                  count == 1 ? kOneMember : kMembers);
    out.write_out(total);
    ok = report_damage(a) && ok;
    return ok ? kExitOk : kExitFailed;
}

}  // namespace lha
