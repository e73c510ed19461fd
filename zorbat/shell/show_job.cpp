// zorbat --show NAME: one entry in full, as its card on zorlan's screen shows it (the
// fields under their labels, the mark and group code where they are set), then its
// reading and e-mail addresses, the card's other properties and the memo's text.
#include <cstdio>
#include <cstring>

#include "book/memo_record.h"
#include "db/engine.h"
#include "memo/memo_archive.h"
#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/shell/jobs.h"
#include "zorbat/shell/named_entry.h"

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;

// Labels take ten columns (a full-width character two), the value follows a blank after.
constexpr int kLabelColumns = 10;

int columns_of(std::string_view sjis) {
    return static_cast<int>(sjis.size());  // a double-byte character is two columns
}

void append_line(std::string& out, const char* label_sjis, std::string_view value) {
    const std::string_view label = label_sjis != nullptr ? label_sjis : "";
    out += platform::charset::sjis_to_utf8(label);
    out.append(static_cast<std::size_t>(std::max(0, kLabelColumns - columns_of(label))), ' ');
    out += ' ';
    out += plain(value);
    out += '\n';
}

// A field and the one that continues it on the next line (address and remarks).
void append_field(std::string& out, const char* label, const char* record, RecordField field,
                  RecordField second = {}) {
    const std::string first = field_text(record, field);
    const std::string next = second.width > 0 ? field_text(record, second) : std::string();
    if (first.empty() && next.empty()) return;
    append_line(out, label, first);
    if (!next.empty()) append_line(out, nullptr, next);
}

// The memo's text, each line indented; nothing when the entry has none.
void append_memo(std::string& out, const char* record) {
    RunState& run = run_state();
    const char* base = run.note_base.c_str();
    if (!platform::file_system().file_exists(run.note_base + ".KEY")) return;
    if (db_open(platform::file_system(), base, false) < 0) return;
    char memo[memo_record::kLength];
    std::memset(memo, memo_record::kFill, sizeof memo);
    memo_record::set_archive_length(memo, 0);
    char key[ar::NAME.width + 1] = {};
    std::memcpy(key, record + ar::NAME.offset, ar::NAME.width);
    const bool found = db_find(base, key, memo, memo_record::kLength) == db_done &&
                       memo_record::archive_length(memo) > 0;
    db_close(base);
    // Work files of this run's own: zorlan may be editing a memo in the same directory.
    MemoWorkFiles files;
    if (!found || !set_own_memo_work_files(platform::file_system(), files, run.temp, "zorshow"))
        return;
    std::string text;
    copy_memo_lines(memo, files, [&](const char* line) { text += line; });
    if (text.empty()) return;
    out += platform::charset::sjis_to_utf8(kShowMemo);
    out += '\n';
    const std::string utf8 = platform::charset::sjis_to_utf8(text);
    std::size_t start = 0;
    while (start < utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string_view line(utf8.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.append(kLabelColumns + 1, ' ');
        out += plain(line);
        out += '\n';
        start = end + 1;
    }
}

bool upper_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

bool is_preferred(const CardLine& line) {
    for (std::size_t i = 0; i + 4 <= line.params.size(); ++i) {
        if (upper_equal(std::string_view(line.params).substr(i, 4), "PREF")) return true;
    }
    return false;
}

// The card's properties that no line above shows: not those that carry the fields, the
// name, the reading, the mark, the group code, the addresses and numbers shown already,
// nor the card's own bookkeeping.
void append_card_properties(std::string& out, const ShellEntry& entry) {
    static constexpr std::string_view kShown[] = {"VERSION",
                                                  "UID",
                                                  "PRODID",
                                                  "REV",
                                                  "FN",
                                                  "N",
                                                  "EMAIL",
                                                  "TEL",
                                                  "NOTE",
                                                  "X-ZORLAN-MARK",
                                                  "X-ZORLAN-GROUP",
                                                  "X-PHONETIC-LAST-NAME",
                                                  "X-PHONETIC-FIRST-NAME",
                                                  "SORT-STRING",
                                                  "SOUND"};
    // The address the fields took: the first preferred one, else the first.
    const CardLine* address = nullptr;
    for (const CardLine& line : entry.card) {
        if (line.name != "ADR") continue;
        if (address == nullptr || (is_preferred(line) && !is_preferred(*address))) address = &line;
    }
    bool first = true;
    for (const CardLine& line : entry.card) {
        bool shown = &line == address || line.value.empty();
        for (std::string_view name : kShown)
            shown = shown || line.name == name;
        if (shown) continue;
        std::string value = line.value;
        if (line.name == "ADR") {
            // Its parts in the order they are written, those that are empty left out.
            std::string parts;
            std::size_t start = 0;
            while (start <= value.size()) {
                std::size_t end = value.find(';', start);
                if (end == std::string::npos) end = value.size();
                if (end > start) {
                    if (!parts.empty()) parts += ' ';
                    parts.append(value, start, end - start);
                }
                start = end + 1;
            }
            value = parts;
        }
        append_line(out, first ? kShowCard : nullptr, line.name + " " + value);
        first = false;
    }
}

}  // namespace

int show_entry(ShellBook& book, const std::string& name) {
    ShellEntry entry;
    const int picked = pick_named_entry(book, name, entry);
    if (picked != kShellDone) return picked;
    const char* r = entry.record;
    std::string out;
    append_field(out, kShowName, r, ar::NAME);
    if (!entry.texts.reading.empty()) append_line(out, kShowReading, entry.texts.reading);
    append_field(out, kShowTel, r, ar::TEL);
    append_field(out, kShowFax, r, ar::FAX);
    for (std::size_t i = entry.field_numbers; i < entry.texts.numbers.size(); ++i) {
        std::string number = entry.texts.numbers[i];
        if (!entry.number_kinds[i].empty()) number += " (" + entry.number_kinds[i] + ")";
        append_line(out, nullptr, number);
    }
    append_field(out, kShowPostal, r, ar::NO);
    append_field(out, kShowAddress, r, ar::ADR1, ar::ADR2);
    append_field(out, kShowRemarks, r, ar::ETC1, ar::ETC2);
    const char mark = r[ar::kClassificationMark.offset];
    if (mark != ar::kFill) append_line(out, kShowMark, code_text(mark));
    const char group = r[ar::kGroupCode.offset];
    if (group != ar::kOpenToAll) append_line(out, kShowGroup, code_text(group));
    for (std::size_t i = 0; i < entry.texts.emails.size(); ++i) {
        std::string email = entry.texts.emails[i];
        if (i < entry.email_kinds.size() && !entry.email_kinds[i].empty()) {
            email += " (" + entry.email_kinds[i] + ")";
        }
        append_line(out, i == 0 ? kShowEmail : nullptr, email);
    }
    append_card_properties(out, entry);
    append_memo(out, r);
    platform::console().write_out_utf8(out);
    return kShellDone;
}

}  // namespace zorbat
