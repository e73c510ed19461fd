// p and t: every picked member unpacked, to standard output or only for its CRC.
#include "lha/command_support.h"
#include "lha/commands.h"
#include "lha/messages.h"
#include "platform/os/console.h"

namespace lha {

namespace {

// Unpacks the picked members into sink; tell says how each one went (t) or stays silent
// apart from errors (p).
int unpack_members(platform::FileSystem& fs, const Options& o, Sink& sink, bool tell) {
    OpenArchive a;
    if (!open_archive(fs, o, a)) return kExitFailed;
    bool ok = true;
    const std::vector<bool> picked = selection(o, a.list, ok);
    int done = 0;
    for (std::size_t i = 0; i < a.list.members.size(); ++i) {
        const Member& m = a.list.members[i];
        if (!picked[i] || m.is_directory()) continue;
        std::string problem;
        if (unpack(*a.source, m, sink, problem)) {
            ++done;
            if (tell) say(o, kMsgTested, shown(m.path).c_str());
        } else {
            platform::err_printf(kMsgProblem, shown(m.path).c_str(), problem.c_str());
            ok = false;
        }
    }
    ok = report_damage(a) && ok;
    if (ok && tell) say(o, kMsgAllTested, done, done == 1 ? kOneMember : kMembers);
    return ok ? kExitOk : kExitFailed;
}

}  // namespace

int print_members(platform::FileSystem& fs, const Options& o) {
    StdoutSink sink;
    return unpack_members(fs, o, sink, false);
}

int test_members(platform::FileSystem& fs, const Options& o) {
    NullSink sink;
    return unpack_members(fs, o, sink, true);
}

}  // namespace lha
