/*
 * Chooses the address records to print and puts them in order. select_entries walks the book once
 * in key order, drops the entries that user_group may not see or the selection refuses, then sorts
 * indexes and moves the records into place at the end. Names from a list and names from the book
 * are brought to the same trimmed form before they are compared.
 */
#include "postcards/selection.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "book/address_record.h"
#include "book/password_table.h"
#include "db/engine.h"
#include "db/password_groups.h"
#include "platform/os/file_system.h"
#include "platform/os/secrets.h"
#include "platform/os/sjis.h"
#include "platform/os/text_file.h"
#include "postcards/addressee.h"
#include "postcards/vertical_form.h"

namespace zor::postcards {

namespace {

namespace ar = address_record;

std::string trimmed_name(const ar::Entry& entry) {
    return std::string(trim_blanks(entry.text[0]));
}

// A name as the book holds it: at most the 24 bytes of NAME, never half a character.
std::string as_key(std::string_view name) {
    name = trim_blanks(name);
    // Trimmed again because the cut may end on a blank: 22 bytes of name, a full-width blank and
    // more text are cut to 24 bytes, then trimmed to 22.
    return std::string(
        trim_blanks(name.substr(0, platform::sjis::cut_length(name, ar::NAME.width))));
}

bool taken(const ar::Entry& entry, const Selection& s) {
    if (s.mark == Selection::Mark::marked && entry.mark != ar::kMarked) return false;
    if (s.mark == Selection::Mark::unmarked && entry.mark == ar::kMarked) return false;
    if (s.by_group && entry.group != s.group) return false;
    return s.prefix.empty() || trim_blanks(entry.text[0]).starts_with(s.prefix);
}

std::string code_key(const std::string& record) {
    std::string digits;
    const Addressee a = addressee_of(record.data());
    return postal_code_digits(a.code, digits) == CodeForm::digits ? digits : "";
}

}  // namespace

char group_of_password(const std::string& record_file) {
    char stored[password_table::kPasswordBytes];
    // The variable is gone after this, so the group must be kept: a second call would give
    // kOpenToAll.
    if (!take_password_variable(stored)) return ar::kOpenToAll;
    const char group = password_group(platform::file_system(), record_file.c_str(), stored);
    platform::wipe(stored, sizeof stored);
    return group;
}

int select_entries(const std::string& base, char user_group, const Selection& selection,
                   std::vector<std::string>& records, std::vector<std::string>& missing) {
    records.clear();
    missing.clear();
    std::map<std::string, std::size_t> listed;  // a listed name and its place in the list
    // A repeated name adds nothing and leaves the size as it was, so places have no gaps: A, B, A,
    // C give 0, 1, 2, which all index found.
    for (const std::string& name : selection.names)
        listed.emplace(as_key(name), listed.size());
    std::vector<std::size_t> place;
    std::vector<bool> found(listed.size(), false);

    const std::int16_t opened = db_open(platform::file_system(), base.c_str(), false);
    if (opened < 0) return opened;
    char record[ar::kLength];
    std::int16_t result = db_first(base.c_str(), record, ar::kLength);
    for (; result == db_done; result = db_next(base.c_str(), record, ar::kLength)) {
        const ar::Entry entry = ar::decode(record);
        if (!group_visible(entry.group, user_group) || !taken(entry, selection)) continue;
        if (selection.by_list) {
            const auto at = listed.find(trimmed_name(entry));
            if (at == listed.end()) continue;
            found[at->second] = true;
            // Grows in step with records, but only for a list; the list order below therefore asks
            // for by_list before it reads place.
            place.push_back(at->second);
        }
        records.emplace_back(record, ar::kLength);
    }
    db_close(base.c_str());
    // After an engine failure records may hold the entries read so far, so the caller must look at
    // the result first.
    if (result < 0) return result;
    for (const auto& [name, at] : listed) {
        if (!found[at]) missing.push_back(name);
    }
    // The map yields names in byte order; this restores the order of the list.
    std::sort(missing.begin(), missing.end(),
              [&](const std::string& a, const std::string& b) { return listed[a] < listed[b]; });

    // The book gives key order; the other orders are stable on it.
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (selection.order == Selection::Order::code) {
        std::vector<std::string> codes;
        for (const std::string& r : records)
            codes.push_back(code_key(r));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            // When just one code is empty, the entry with a code goes first; equal codes keep the
            // book's order.
            if (codes[a].empty() != codes[b].empty()) return codes[b].empty();
            return codes[a] < codes[b];
        });
    } else if (selection.order == Selection::Order::list && selection.by_list) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return place[a] < place[b]; });
    }
    std::vector<std::string> sorted;
    sorted.reserve(records.size());
    // order holds each index once, so no record is moved from twice.
    for (std::size_t i : order)
        sorted.push_back(std::move(records[i]));
    records = std::move(sorted);
    return 0;
}

bool read_name_list(const std::string& path, std::vector<std::string>& names) {
    platform::TextReader reader;
    if (!reader.open(path)) return false;
    char line[1024];
    while (reader.read_line(line, sizeof line)) {
        std::string_view text(line, std::strlen(line));
        // Line ends go first, since trim_blanks stops at them and would leave the blank in "ABC
        // \r\n".
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        text = trim_blanks(text);
        if (!text.empty()) names.emplace_back(text);
    }
    return true;
}

}  // namespace zor::postcards
