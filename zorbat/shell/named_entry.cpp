/*
 * Resolves a typed name to one entry in a single walk over the visible book, sorting hits into
 * three lists: identical names, names that begin with the text, names that contain it. The first
 * list holding anything decides: one hit is copied out, several are listed on standard error and
 * none is chosen. Identity is tested on the stored bytes, the other two on UTF-8 text through
 * EntryMatcher.
 */
#include "zorbat/shell/named_entry.h"

#include <cstring>

#include "db/engine.h"
#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "platform/os/sjis.h"
#include "zorbat/base/messages.h"
#include "zorbat/shell/jobs.h"

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;

// The name as the book would store it: cut after its last whole character that fits the
// 24 bytes, padded with blanks.
std::string stored_name(std::string_view name) {
    std::string key(name.substr(0, platform::sjis::cut_length(name, ar::NAME.width)));
    key.resize(ar::NAME.width, ar::kFill);
    return key;
}

std::string_view trimmed_name(std::string_view name) {
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

}  // namespace

int pick_named_entry(ShellBook& book, const std::string& name, ShellEntry& entry) {
    const std::string_view given = trimmed_name(name);
    const std::string key = stored_name(given);
    const EntryMatcher matcher(platform::charset::sjis_to_utf8(given));
    std::vector<ShellEntry> exact, starting, holding;
    const std::int16_t result = book.each([&](const ShellEntry& e) {
        // The key is padded to the full field width, so a mere prefix does not pass here.
        if (std::memcmp(e.record + ar::NAME.offset, key.data(), key.size()) == 0) {
            exact.push_back(e);
        } else {
            const Match m = matcher.match_name(e.texts.name);
            if (m == Match::name_start) starting.push_back(e);
            if (m == Match::contains) holding.push_back(e);
        }
        // The walk goes on after an identical name, since a second one would make the name
        // ambiguous.
        return true;
    });
    if (result < 0) return kShellFailed;
    // With no identical name, two that begin with the text and one that contains it, the two are
    // listed and the third is not considered.
    for (const std::vector<ShellEntry>* found : {&exact, &starting, &holding}) {
        if (found->empty()) continue;
        if (found->size() == 1) {
            entry = found->front();
            return kShellDone;
        }
        platform::err_printf(kMsgSeveralEntries, name.c_str(), static_cast<long>(found->size()));
        for (const ShellEntry& e : *found) {
            const std::string shown = platform::charset::shown_text(
                trimmed_name(std::string_view(e.record + ar::NAME.offset, ar::NAME.width)));
            platform::err_printf(kMsgSeveralEntry, shown.c_str());
        }
        return kShellNothing;
    }
    platform::err_printf("%s", kMsgNoEntry);
    return kShellNothing;
}

}  // namespace zorbat
