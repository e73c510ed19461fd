/*
 * Compares a query with an entry's texts in folded form, or by digits for telephone numbers, and
 * ranks a hit by where it lies. The constructor prepares the query's forms once; match tries the
 * name first and stops at the first text that holds it.
 */
#include "zorbat/shell/entry_match.h"

#include "zorbat/shell/text_fold.h"

namespace zorbat {

namespace {

bool holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

EntryMatcher::EntryMatcher(std::string_view text) : text_(text), folded_(folded(text)) {
    // Left empty otherwise, which tells match to compare numbers as folded text.
    if (looks_like_number(text)) digits_ = digits_of(text);
}

Match EntryMatcher::match_name(std::string_view name) const {
    // An empty text ends here, since every name starts with it.
    if (name.starts_with(text_)) return Match::name_start;
    const std::string name_folded = folded(name);
    if (std::string_view(name_folded).starts_with(folded_)) return Match::name_start;
    return holds(name_folded, folded_) ? Match::contains : Match::none;
}

Match EntryMatcher::match(const EntryTexts& entry) const {
    const Match by_name = match_name(entry.name);
    if (by_name != Match::none) return by_name;
    if (!entry.reading.empty() && holds(folded(entry.reading), folded_)) return Match::contains;
    for (const std::string& number : entry.numbers) {
        if (digits_.empty() ? holds(folded(number), folded_) : holds(digits_of(number), digits_))
            return Match::contains;
    }
    for (const std::string& email : entry.emails) {
        if (holds(folded(email), folded_)) return Match::contains;
    }
    return Match::none;
}

}  // namespace zorbat
