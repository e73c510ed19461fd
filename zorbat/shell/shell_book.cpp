/*
 * Opens the address database and, where there is one, the card store, and walks the records as
 * ShellEntry values. For each record whose group is visible, each calls fill_texts, which takes
 * name and numbers from the fixed fields, then fill_from_card, which adds what the card knows.
 * That order matters, because card numbers are compared with those already taken from the fields.
 * open must succeed before each is called; cards_read_ decides whether cards are looked up at all.
 */
#include "zorbat/shell/shell_book.h"

#include <map>

#include "db/engine.h"
#include "db/password_groups.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/foreign_text.h"
#include "zorbat/base/book_files.h"
#include "zorbat/base/messages.h"

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;

// The view points into the record, so it is valid only while that buffer is unchanged. A field of
// nothing but padding gives an empty view.
std::string_view without_padding(const char* record, RecordField field) {
    std::string_view text(record + field.offset, static_cast<std::size_t>(field.width));
    while (!text.empty() && text.back() == ar::kFill)
        text.remove_suffix(1);
    return text;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The TYPE words of a property's parameters, lower case and parted by commas ("work",
// "cell,home"): from TYPE=a,b and from the bare words of vCard 2.1, the words that only
// say it is an address or a preferred one left out.
std::string type_words(std::string_view params) {
    // For "TYPE=INTERNET,HOME;PREF" the first parameter yields internet, which is dropped, and
    // home; the bare PREF is dropped too, and the result is "home".
    std::string words;
    auto take = [&](std::string_view word) {
        if (word.size() >= 2 && word.front() == '"') word = word.substr(1, word.size() - 2);
        std::string w;
        for (char c : word)
            w += lower(c);
        if (w.empty() || w == "internet" || w == "pref" || w == "x400") return;
        if (!words.empty()) words += ',';
        words += w;
    };
    std::size_t start = 0;
    while (start < params.size()) {
        std::size_t end = params.find(';', start);
        if (end == std::string_view::npos) end = params.size();
        std::string_view param = params.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = param.find('=');
        if (eq == std::string_view::npos) {
            take(param);
            continue;
        }
        std::string key;
        for (char c : param.substr(0, eq))
            key += lower(c);
        // Other parameters with a key, such as CHARSET=..., say nothing about the kind and are
        // skipped.
        if (key != "type") continue;
        std::string_view values = param.substr(eq + 1);
        std::size_t s = 0;
        while (s <= values.size()) {
            std::size_t comma = values.find(',', s);
            if (comma == std::string_view::npos) comma = values.size();
            take(values.substr(s, comma - s));
            s = comma + 1;
        }
    }
    return words;
}

// Reduces a number to a form that can be compared: "03-1234" and "(03) 1234" both give "031234". A
// country prefix is not translated, so "+81 3 1234" gives "8131234" and counts as different.
std::string digits(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') out += c;
    }
    return out;
}

}  // namespace

std::string field_text(const char* record, RecordField field) {
    std::size_t replaced = 0;
    return platform::foreign_text::sjis_to_utf8(without_padding(record, field), replaced);
}

ShellBook::ShellBook(std::string address_base, std::string_view data_dir, char user_group)
    : address_base_(std::move(address_base)),
      user_group_(user_group),
      cards_(CardStore::of_book(data_dir)) {}

// Closes only what open managed to open; after a failed open the flag is still false.
ShellBook::~ShellBook() {
    if (open_) db_close(address_base_.c_str());
}

bool ShellBook::open(bool create) {
    // A repeated call succeeds at once, and its create argument then has no effect.
    if (open_) return true;
    const std::int16_t opened = db_open(platform::file_system(), address_base_.c_str(), create);
    if (opened < 0) {
        platform::err_printf(kMsgDatabaseOpen, address_base_.c_str(), opened);
        return false;
    }
    // Set before the card store is tried, since the database is open whatever happens there. A
    // store that is absent or does not open is not reported here and does not fail the call.
    open_ = true;
    // Without a card store (a book older than it) the entries have their fields only.
    cards_read_ = cards_.exists() && cards_.open(false) == 0;
    return true;
}

bool ShellBook::open_cards_for_change() {
    // The store may have been absent when open ran, so it is opened again here, this time with
    // leave to create it.
    if (cards_read_ && cards_.exists()) return true;
    cards_read_ = cards_.open(true) == 0;
    if (!cards_read_) {
        platform::err_printf(kMsgShellCards, cards_.place().directory.c_str(),
                             cards_.place().state.c_str());
    }
    return cards_read_;
}

void ShellBook::fill_from_card(ShellEntry& entry, const Card& card) {
    EntryTexts& texts = entry.texts;
    entry.has_card = true;
    texts.reading = CardStore::reading_of(card);
    // Each property with its value unescaped: card_values gives a name's values in order.
    std::map<std::string, std::pair<std::vector<std::string>, std::size_t>> values;
    // The map keeps, for each property name, its list of unescaped values and the index of the
    // next one to use. With EMAIL, TEL, EMAIL on the card, the second EMAIL takes index 1 of the
    // EMAIL list; if the list is too short, the raw value stands in.
    for (const CardProperty& p : card.properties) {
        auto [it, added] = values.try_emplace(p.name);
        if (added) it->second.first = card_values(card, p.name);
        auto& [all, next] = it->second;
        std::string value = next < all.size() ? all[next] : p.value;
        ++next;
        if (p.name == "EMAIL" && !value.empty()) {
            // Address and kind are appended together, even when the kind is empty, because readers
            // pair the two lists by index.
            texts.emails.push_back(value);
            entry.email_kinds.push_back(type_words(p.params));
        } else if (p.name == "TEL" && !value.empty()) {
            // The numbers the fields hold are there already.
            // A number a field holds is there already; the card tells its kind.
            const std::string d = digits(value);
            // field_numbers itself stands for "no field has this number", as valid indexes lie
            // below it.
            std::size_t field = entry.field_numbers;
            for (std::size_t i = 0; i < entry.field_numbers; ++i) {
                // Without the test for empty digits, a value with no digits would match a field
                // that has none either.
                if (!d.empty() && digits(texts.numbers[i]) == d) field = i;
            }
            const std::string kind = type_words(p.params);
            if (field == entry.field_numbers) {
                texts.numbers.push_back(value);
                entry.number_kinds.push_back(kind);
            } else if (!kind.empty()) {
                // A card number without TYPE words leaves the "voice" or "fax" from the field; one
                // with TYPE=work replaces it with "work".
                entry.number_kinds[field] = kind;
            }
        }
        // The value is moved only here, after the branches above have copied it. EMAIL and TEL
        // properties are listed here as well.
        entry.card.push_back({p.group, p.name, p.params, std::move(value)});
    }
}

void ShellBook::fill_texts(ShellEntry& entry) {
    EntryTexts& texts = entry.texts;
    texts.name = field_text(entry.record, ar::NAME);
    // each reuses one entry for the whole walk, so whatever is not cleared here would carry over
    // from the previous record to one without a card.
    texts.reading.clear();
    texts.numbers.clear();
    texts.emails.clear();
    entry.email_kinds.clear();
    entry.number_kinds.clear();
    entry.has_card = false;
    entry.card.clear();
    for (RecordField field : {ar::TEL, ar::FAX}) {
        std::string number = field_text(entry.record, field);
        if (number.empty()) continue;
        texts.numbers.push_back(std::move(number));
        entry.number_kinds.emplace_back(field.offset == ar::TEL.offset ? "voice" : "fax");
    }
    // Must be set before the card is read: fill_from_card takes it as the border between field
    // numbers and card numbers. It is 0, 1 or 2.
    entry.field_numbers = texts.numbers.size();
    if (!cards_read_) return;
    Card card;
    // The lookup uses the name at its full width, padding included, as the record holds it.
    if (cards_.card_of(std::string_view(entry.record + ar::NAME.offset, ar::NAME.width), card))
        fill_from_card(entry, card);
}

std::int16_t ShellBook::each(const std::function<bool(const ShellEntry&)>& visit) {
    const char* base = address_base_.c_str();
    // The visitor gets a reference to this one object, which the next record overwrites; whoever
    // wants to keep an entry must copy it.
    ShellEntry entry;
    std::int16_t result = db_first(base, entry.record, ar::kLength);
    for (; result == db_done; result = db_next(base, entry.record, ar::kLength)) {
        // Tested before any text is converted, so a hidden entry neither costs a card lookup nor
        // reaches the visitor.
        if (!group_visible(entry.record[ar::kGroupCode.offset], user_group_)) continue;
        fill_texts(entry);
        // Stopping early returns db_done, which is not negative, so callers testing for a result
        // below 0 do not take it for a failure.
        if (!visit(entry)) return db_done;
    }
    if (result < 0) say_book_unreadable(base, result);
    return result;
}

}  // namespace zorbat
