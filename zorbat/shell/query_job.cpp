// zorbat --query: the entries a text finds, those whose name begins with it first (as
// zorlan's search finds them), each group in key order, in the format asked for.
#include <vector>

#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "zorbat/base/messages.h"
#include "zorbat/shell/jobs.h"

namespace zorbat {

namespace {

// What the mutt form says instead of its lines: its one line on standard output, as mutt
// shows it; the other forms say it on standard error.
void say_nothing(QueryFormat format, const char* message) {
    if (format == QueryFormat::mutt) {
        platform::out_printf("%s", message);
    } else {
        platform::err_printf("%s", message);
    }
}

}  // namespace

int query_entries(ShellBook& book, const std::string& text, QueryFormat format) {
    const EntryMatcher matcher(platform::charset::sjis_to_utf8(text));
    std::vector<ShellEntry> starting, holding;
    const std::int16_t result = book.each([&](const ShellEntry& entry) {
        const Match m = matcher.match(entry.texts);
        if (m == Match::name_start) starting.push_back(entry);
        if (m == Match::contains) holding.push_back(entry);
        return true;
    });
    if (result < 0) return kShellFailed;
    platform::Console& console = platform::console();
    const bool ascii_json = !console.speaks_utf8();
    std::string lines;
    long count = 0;
    for (const std::vector<ShellEntry>* found : {&starting, &holding}) {
        for (const ShellEntry& entry : *found)
            count += append_query_lines(format, entry, lines, ascii_json);
    }
    if (starting.empty() && holding.empty()) {
        // No completion is no failure for the readers of tsv (aerc, alot take an exit
        // code other than 0 for a broken command).
        if (format == QueryFormat::tsv) return kShellDone;
        say_nothing(format, kMsgNoEntry);
        return kShellNothing;
    }
    if (count == 0) {
        if (format == QueryFormat::tsv) return kShellDone;
        say_nothing(format, format == QueryFormat::phone ? kMsgNoNumber : kMsgNoAddress);
        return kShellNothing;
    }
    if (format == QueryFormat::mutt) platform::out_printf(kMsgQueryFound, count);
    console.write_out_utf8(lines);
    return kShellDone;
}

}  // namespace zorbat
