/*
 * Keeps a vCard as a list of properties and writes changes of a book record back into it, leaving
 * the rest as it was. parse_card stores each property's original bytes in raw; an edit clears raw,
 * and card_text then composes that property anew while untouched ones go out byte for byte.
 * put_fields compares the record the card gave (mapped) with the present one and edits the
 * properties behind the fields that differ. contact_of_card runs the card through the vCard
 * reader, which is how the original notes and readings come in. new_card takes the same path from
 * an empty record.
 */
#include "interchange/vcard_card.h"

#include <algorithm>
#include <cstring>

#include "book/address_record.h"
#include "interchange/contact_record.h"
#include "interchange/interchange_text.h"
#include "interchange/vcard_reader.h"
#include "platform/os/foreign_text.h"

namespace zor {

namespace {

namespace ar = address_record;

constexpr std::size_t kFoldAt = 75;

// The physical lines of text, each with its line end.
std::vector<std::string_view> physical_lines(std::string_view text) {
    // Splits at LF only and leaves the line ends on, so the pieces put together are the text
    // again; parse_card builds raw from them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string_view without_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// The colon that ends a property's name and parameters (a quoted parameter may hold one).
std::size_t colon_of(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    return std::string_view::npos;
}

// item1.tel;TYPE=CELL:123 gives the group item1, the name TEL, the params ";TYPE=CELL" and the
// value 123. The params keep their leading semicolon so that card_text can write them straight
// after the name, and the value stays escaped. False without a colon or a name.
bool property_of(std::string_view logical, CardProperty& p) {
    const std::size_t colon = colon_of(logical);
    if (colon == std::string_view::npos) return false;
    const std::string_view head = logical.substr(0, colon);
    std::size_t name_end = head.find(';');
    if (name_end == std::string_view::npos) name_end = head.size();
    std::string_view name = trimmed(head.substr(0, name_end));
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
        p.group = std::string(name.substr(0, dot));
        name.remove_prefix(dot + 1);
    }
    p.name = upper_case(name);
    p.params = std::string(head.substr(name_end));
    p.value = std::string(logical.substr(colon + 1));
    return !p.name.empty();
}

// The parameter words of a property: TYPE values and bare words, upper-cased; "PREF" also
// for a PREF= parameter.
std::vector<std::string> param_words(std::string_view params) {
    // ;TYPE=home,fax;PREF=1 gives HOME, FAX and PREF. Parameters of other keys give no word, and
    // the value of PREF is not looked at.
    std::vector<std::string> words;
    bool quoted = false;
    std::size_t start = 0;
    auto take = [&](std::string_view param) {
        param = trimmed(param);
        if (param.empty()) return;
        const std::size_t eq = param.find('=');
        if (eq == std::string_view::npos) {
            words.push_back(upper_case(param));
            return;
        }
        const std::string key = upper_case(trimmed(param.substr(0, eq)));
        std::string_view value = trimmed(param.substr(eq + 1));
        if (key == "PREF") {
            words.push_back("PREF");
            return;
        }
        if (key != "TYPE") return;
        std::size_t s = 0;
        while (s <= value.size()) {
            std::size_t comma = value.find(',', s);
            if (comma == std::string_view::npos) comma = value.size();
            std::string_view w = trimmed(value.substr(s, comma - s));
            if (w.size() >= 2 && w.front() == '"') w = w.substr(1, w.size() - 2);
            if (!w.empty()) words.push_back(upper_case(w));
            s = comma + 1;
        }
    };
    for (std::size_t i = 0; i <= params.size(); ++i) {
        if (i < params.size() && params[i] == '"') quoted = !quoted;
        if (i == params.size() || (params[i] == ';' && !quoted)) {
            take(params.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

bool has_word(const std::vector<std::string>& words, std::string_view word) {
    for (const std::string& w : words) {
        if (w == word) return true;
    }
    return false;
}

std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end stands for itself. Before a character other than n or N it
        // just drops away, which covers the comma, the semicolon and the backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' || next == 'N' ? '\n' : next;
    }
    return out;
}

// The components of a structured value (N, ADR), split at the semicolons that are not
// escaped, each still escaped.
std::vector<std::string> components(std::string_view value) {
    // Starts with one part, so an empty value has one empty component. a\;b;c gives a\;b and c; as
    // the escapes stay, joined_components restores the value exactly.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            parts.back() += value.substr(i, 2);
            ++i;
        } else if (value[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    return parts;
}

std::string joined_components(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ';';
        out += parts[i];
    }
    return out;
}

// An ADR of bare separators such as ;;;;;; carries no address and must not be chosen over a filled
// one.
bool blank_value(std::string_view value) {
    for (char c : value) {
        if (c != ';' && c != ' ' && c != ',') return false;
    }
    return true;
}

// Has to follow an edit of a property's value or params: as long as raw is filled, card_text
// writes it and the edit is lost.
void changed(CardProperty& p) {
    p.raw.clear();
}

// The value goes out as given, so text has to be escaped by the caller; params is empty or begins
// with a semicolon. raw stays empty, which makes card_text compose the line.
CardProperty made(std::string_view name, std::string_view params, std::string value) {
    CardProperty p;
    p.name = std::string(name);
    p.params = std::string(params);
    p.value = std::move(value);
    return p;
}

// Where a property the card lacks goes: before the first of the properties that a card
// of ours has after it, else at the end.
void add_property(Card& card, CardProperty p) {
    card.properties.push_back(std::move(p));
}

void erase_named(Card& card, std::string_view name) {
    std::erase_if(card.properties, [&](const CardProperty& p) { return p.name == name; });
}

// The pointer goes into the properties vector, so adding or erasing a property can make it
// invalid.
CardProperty* first_named(Card& card, std::string_view name) {
    for (CardProperty& p : card.properties) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// The TEL the entry took its number (or fax number) from: a preferred one first.
CardProperty* chosen_phone(Card& card, bool fax) {
    CardProperty* first = nullptr;
    for (CardProperty& p : card.properties) {
        // Numbers without text are passed over. The fax test is exact both ways, so a fax number
        // is not taken for the telephone; without a PREF the first match counts.
        if (p.name != "TEL" || trimmed(unescaped(p.value)).empty()) continue;
        const std::vector<std::string> words = param_words(p.params);
        if (has_word(words, "FAX") != fax) continue;
        if (has_word(words, "PREF")) return &p;
        if (first == nullptr) first = &p;
    }
    return first;
}

// The ADR the entry took its address from: a preferred one first.
CardProperty* chosen_address(Card& card) {
    CardProperty* first = nullptr;
    for (CardProperty& p : card.properties) {
        if (p.name != "ADR" || blank_value(p.value)) continue;
        if (has_word(param_words(p.params), "PREF")) return &p;
        if (first == nullptr) first = &p;
    }
    return first;
}

std::string field_bytes(const char* record, RecordField f) {
    return std::string(without_padding(std::string_view(record + f.offset, f.width)));
}

// Compares the padded bytes as they stand in the records, so no conversion can make an untouched
// field look changed.
bool differs(const char* a, const char* b, RecordField f) {
    return std::memcmp(a + f.offset, b + f.offset, static_cast<std::size_t>(f.width)) != 0;
}

// A Shift-JIS remark of a record made of one part of the contact alone: the reading
// (which_reading) or the second address.
std::string remark_alone(const Contact& c, bool which_reading) {
    // Sends a contact with just this one source of remarks through record_of, so the text comes in
    // the bytes a record holds and can be compared with one. An empty result means that there is
    // no such remark or that no record could be made.
    Contact part;
    part.formatted_name = "x";
    if (which_reading) {
        part.yomi = c.yomi;
        part.yomi_family = c.yomi_family;
        part.yomi_given = c.yomi_given;
    } else if (c.addresses.size() >= 2) {
        part.addresses = c.addresses;
        // Only the second address gives a remark; the first is the entry's address.
    } else {
        return "";
    }
    char record[ar::kLength];
    RecordReport report;
    if (!record_of(part, record, report)) return "";
    return field_bytes(record, ar::ETC1);
}

bool is_ascii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The name as N: split at the first blank, the family name first for Japanese.
std::string name_components(std::string_view name) {
    const std::size_t blank = name.find(' ');
    std::string family(name), given;
    if (blank != std::string_view::npos) {
        const std::string first(trimmed(name.substr(0, blank)));
        const std::string rest(trimmed(name.substr(blank + 1)));
        // John Smith gives Smith;John;;; and 山田 太郎 gives 山田;太郎;;;. Only the first blank splits, so
        // Mary Ann Lee has the family name Ann Lee. A name without a blank is all family name.
        if (is_ascii(name)) {
            given = first;
            family = rest;
        } else {
            family = first;
            given = rest;
        }
    }
    return escaped_text(family) + ";" + escaped_text(given) + ";;;";
}

// The parameters without SORT-AS (put_readings puts it back where it belongs).
std::string without_sort_as(std::string_view params) {
    std::string out;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= params.size(); ++i) {
        if (i < params.size() && params[i] == '"') quoted = !quoted;
        if (i == params.size() || (params[i] == ';' && !quoted)) {
            const std::string_view param = params.substr(start, i - start);
            if (!param.empty() && !starts_ignoring_case(trimmed(param), "SORT-AS")) {
                out += ';';
                out += param;
            }
            start = i + 1;
        }
    }
    return out;
}

void put_name(Card& card, std::string_view name) {
    set_card_value(card, "FN", escaped_text(name));
    if (CardProperty* n = first_named(card, "N")) {
        // N is replaced whole: middle names, prefixes and suffixes become empty, since the book
        // holds the name as one text.
        n->value = name_components(name);
        // SORT-AS belongs to the old name and would still sort the new one by it. put_readings, at
        // the end of put_fields, adds one to a 4.0 card that has a reading.
        n->params = without_sort_as(n->params);
        changed(*n);
    } else {
        add_property(card, made("N", "", name_components(name)));
    }
}

void put_phone(Card& card, bool fax, std::string_view number, bool v4) {
    CardProperty* p = chosen_phone(card, fax);
    // An emptied field removes just the chosen TEL; other numbers of the card stay.
    if (number.empty()) {
        if (p != nullptr)
            card.properties.erase(card.properties.begin() + (p - card.properties.data()));
        return;
    }
    if (p == nullptr) {
        add_property(card,
                     made("TEL", fax ? (v4 ? ";TYPE=fax" : ";TYPE=FAX") : (v4 ? "" : ";TYPE=VOICE"),
                          escaped_text(number)));
        return;
    }
    // The params are left alone and may declare the value a URI, so a number written with tel:
    // keeps that prefix.
    const bool uri = starts_ignoring_case(trimmed(p->value), "tel:");
    p->value = (uri ? "tel:" : "") + escaped_text(number);
    changed(*p);
}

void put_address(Card& card, const char* mapped, const char* record,
                 std::string (&now)[kContactFields]) {
    CardProperty* p = chosen_address(card);
    const std::string& code = now[static_cast<int>(Direct::NO)];
    const std::string& line1 = now[static_cast<int>(Direct::ADR1)];
    const std::string& line2 = now[static_cast<int>(Direct::ADR2)];
    if (code.empty() && line1.empty() && line2.empty()) {
        if (p != nullptr)
            card.properties.erase(card.properties.begin() + (p - card.properties.data()));
        return;
    }
    // Only the code changed, so it goes into the sixth component, and town, region and country
    // stay as they were. A short value is first filled up to seven components so that index 5
    // exists.
    if (p != nullptr && !differs(mapped, record, ar::ADR1) && !differs(mapped, record, ar::ADR2)) {
        std::vector<std::string> parts = components(p->value);
        parts.resize(std::max<std::size_t>(parts.size(), 7));
        parts[5] = escaped_text(code);
        p->value = joined_components(parts);
        changed(*p);
        return;
    }
    // Nothing here takes an edited address line apart into town, region and country again, so both
    // lines go in as they are and those components are left empty. The params of an existing ADR
    // stay.
    std::string value =
        ";" + escaped_text(line2) + ";" + escaped_text(line1) + ";;;" + escaped_text(code) + ";";
    if (p == nullptr) {
        add_property(card, made("ADR", "", std::move(value)));
        return;
    }
    p->value = std::move(value);
    changed(*p);
}

const char* const kReadingNames[] = {"X-PHONETIC-LAST-NAME", "X-PHONETIC-FIRST-NAME", "SORT-STRING",
                                     "SOUND"};

bool is_reading(const CardProperty& p) {
    // SOUND can also hold a recording, so it counts as a reading only with the X-IRMC-N type.
    if (p.name == "SOUND") return has_word(param_words(p.params), "X-IRMC-N");
    for (const char* name : kReadingNames) {
        if (p.name == name) return true;
    }
    return false;
}

void put_reading(Card& card, std::string_view reading) {
    if (reading.empty()) {
        std::erase_if(card.properties, is_reading);
        return;
    }
    const std::size_t blank = reading.find(' ');
    const std::string last(trimmed(reading.substr(0, blank)));
    const std::string first(blank == std::string_view::npos ? ""
                                                            : trimmed(reading.substr(blank + 1)));
    // SORT-STRING and SOUND are rewritten where the card has them, each in its own form: the
    // reading ヤマダ タロウ makes SOUND ヤマダ;タロウ;;;. The two X-PHONETIC properties are removed and made
    // anew instead, so an old given name does not survive a reading of one word.
    for (CardProperty& p : card.properties) {
        if (!is_reading(p)) continue;
        if (p.name == "SORT-STRING") p.value = escaped_text(reading);
        if (p.name == "SOUND") p.value = escaped_text(last) + ";" + escaped_text(first) + ";;;";
        changed(p);
    }
    erase_named(card, "X-PHONETIC-LAST-NAME");
    erase_named(card, "X-PHONETIC-FIRST-NAME");
    add_property(card, made("X-PHONETIC-LAST-NAME", "", escaped_text(last)));
    if (!first.empty()) add_property(card, made("X-PHONETIC-FIRST-NAME", "", escaped_text(first)));
}

// What the remark lines of a record give of the notes: the first line (ETC1, unless it
// holds the card's reading) and the rest (ETC2, less the second address at its end that
// the card gives anyway).
struct RemarkNotes {
    std::string first, rest;
    bool has_first = false;
    std::string text() const {
        // Without a first line the rest is the whole note, with no line break before it.
        // put_remarks compares this text before and after the change.
        if (!has_first) return rest;
        return rest.empty() ? first : first + "\n" + rest;
    }
};

RemarkNotes notes_of(const char* record, bool reading_line, const std::string& second) {
    std::string values[kContactFields];
    std::size_t replaced = 0;
    values_of(record, values, replaced);
    RemarkNotes notes;
    notes.rest = values[static_cast<int>(Direct::ETC2)];
    if (!second.empty()) {
        std::size_t ignored = 0;
        const std::string second_utf8 = platform::foreign_text::sjis_to_utf8(second, ignored);
        // The second address is the card's own ADR shown again. Left in the notes, it would be
        // written into NOTE as well.
        if (notes.rest.size() >= second_utf8.size() && notes.rest.ends_with(second_utf8)) {
            notes.rest.resize(notes.rest.size() - second_utf8.size());
            notes.rest = std::string(trimmed_end(notes.rest));
        }
    }
    notes.has_first = !reading_line;
    if (notes.has_first) notes.first = values[static_cast<int>(Direct::ETC1)];
    return notes;
}

// The lines of the card's notes as the remark lines take them.
std::vector<std::string> note_lines(const Contact& c) {
    std::vector<std::string> lines;
    for (const std::string& note : c.notes) {
        std::string_view rest = note;
        while (true) {
            const std::size_t end = rest.find_first_of("\r\n");
            lines.emplace_back(trimmed_end(rest.substr(0, end)));
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + (rest.substr(end).starts_with("\r\n") ? 2 : 1));
        }
    }
    return lines;
}

// The lines from..end as the second remark holds them: those not blank, one blank apart.
std::string joined_as_remark(const std::vector<std::string>& lines, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (trimmed(lines[i]).empty()) continue;
        if (!out.empty()) out += ' ';
        out += lines[i];
    }
    return out;
}

std::string joined_lines(const std::vector<std::string>& lines, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i > from) out += '\n';
        out += lines[i];
    }
    return out;
}

// The remark lines back into the card: the reading when the card has one and ETC1 held
// it, then NOTE, which is rewritten only when the notes the remarks give changed.  A note
// longer than the remarks (or with characters they cannot hold) loses nothing: the part
// of a remark the book left alone stays as the card had it, and when a remark the book
// changed stood for more than it showed, the note as it was stays in the card as
// X-ZORLAN-FORMER-NOTE (which no entry reads).  True when it did.
bool put_remarks(Card& card, const Contact& contact, const char* mapped, const char* record,
                 std::string (&now)[kContactFields]) {
    const std::string reading = remark_alone(contact, true);
    const std::string second = remark_alone(contact, false);
    // Asks the record before the change, since the present ETC1 may already hold something else.
    // The same answer goes into both notes_of calls, which makes their texts comparable.
    const bool reading_line = !reading.empty() && field_bytes(mapped, ar::ETC1) == reading;
    if (reading_line && differs(mapped, record, ar::ETC1)) {
        put_reading(card, now[static_cast<int>(Direct::ETC1)]);
    }
    const RemarkNotes was = notes_of(mapped, reading_line, second);
    RemarkNotes note = notes_of(record, reading_line, second);
    // After an edit of the reading alone, NOTE keeps its original bytes.
    if (note.text() == was.text()) return false;

    const std::vector<std::string> lines = note_lines(contact);
    // The first line of the notes went to ETC1 unless the reading took that place; then all the
    // lines belong to ETC2.
    const bool first_is_note = was.has_first && !lines.empty();
    const std::size_t rest_from = first_is_note ? 1 : 0;
    bool lost = false;
    if (first_is_note) {
        if (!differs(mapped, record, ar::ETC1)) {
            // The card's full line instead of what the record could hold, so an edit of ETC2 does
            // not shorten it.
            note.first = lines[0];
        } else {
            // The edited line replaces the card's. If that one held more than ETC1 had shown, the
            // hidden part would go with it, so lost has the old note kept.
            lost = trimmed(lines[0]) != trimmed(was.first);
        }
    }
    // joined_lines brings back the line breaks that the remark had flattened. For an edited ETC2,
    // joined_as_remark flattens the card's lines the same way, to see whether the remark had shown
    // all of them.
    if (!differs(mapped, record, ar::ETC2)) {
        note.rest = joined_lines(lines, rest_from);
    } else {
        lost = lost || trimmed(joined_as_remark(lines, rest_from)) != trimmed(was.rest);
    }
    if (lost) {
        std::string former;
        for (const std::string& n : contact.notes) {
            if (!former.empty()) former += '\n';
            former += n;
        }
        add_property(card, made("X-ZORLAN-FORMER-NOTE", "", escaped_text(former)));
    }

    const std::string text = note.text();
    const auto first_note = std::find_if(card.properties.begin(), card.properties.end(),
                                         [](const CardProperty& p) { return p.name == "NOTE"; });
    // An index, because erasing makes the iterator invalid. Nothing before the first NOTE is
    // erased, so the index still marks its place; without a NOTE it is the end.
    const std::size_t at = static_cast<std::size_t>(first_note - card.properties.begin());
    erase_named(card, "NOTE");
    if (!text.empty()) {
        card.properties.insert(
            card.properties.begin() + static_cast<long>(std::min(at, card.properties.size())),
            made("NOTE", "", escaped_text(text)));
    }
    return lost;
}

// A parameter value as RFC 6868 writes one inside quotes: ^ ' for a double quote, ^n for a
// line break, ^^ for the caret; a comma (which parts the values) as a blank.
std::string parameter_text(std::string_view text) {
    // A semicolon needs no treatment, as the caller puts the result in quotes. CR is dropped, so
    // CR LF gives a single ^n.
    std::string out;
    for (char c : text) {
        if (c == '"') {
            out += "^'";
        } else if (c == '\n') {
            out += "^n";
        } else if (c == '^') {
            out += "^^";
        } else if (c == ',') {
            out += ' ';
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

void put_single(Card& card, std::string_view name, const std::string& value) {
    if (value.empty()) {
        erase_named(card, name);
        return;
    }
    set_card_value(card, name, escaped_text(value));
}

}  // namespace

bool parse_card(std::string_view text, Card& card) {
    // Accepts exactly one complete card. On false the list may be partly filled, so a caller must
    // not go on with it.
    card.properties.clear();
    const std::vector<std::string_view> lines = physical_lines(text);
    bool begun = false, ended = false;
    std::size_t i = 0;
    while (i < lines.size()) {
        // The logical line: the physical line and those that continue it (a blank or a TAB
        // first; a quoted-printable soft break joins the next line as it is).
        std::string logical(without_line_end(lines[i]));
        std::string raw(lines[i]);
        std::size_t next = i + 1;
        while (next < lines.size()) {
            // Of a folded line only the first blank goes: NOTE:ab, then a line of two blanks and
            // cd, gives "NOTE:ab cd". raw gathers the physical lines unchanged beside it.
            const std::string_view line = lines[next];
            const bool folded = !line.empty() && is_blank(line.front());
            // A trailing = joins the next line only where the property says QUOTED-PRINTABLE;
            // base64 data may end in = as well.
            const bool soft = !logical.empty() && logical.back() == '=' &&
                              logical.find("QUOTED-PRINTABLE") != std::string::npos;
            if (!folded && !soft) break;
            if (folded) {
                logical += without_line_end(line.substr(1));
            } else {
                logical.pop_back();
                logical += without_line_end(line);
            }
            raw += line;
            ++next;
        }
        i = next;
        if (trimmed(logical).empty()) continue;
        if (ended) return false;  // a second card, or text after the card
        CardProperty p;
        if (!property_of(logical, p)) return false;
        if (!begun) {
            if (p.name != "BEGIN" || !equals_ignoring_case(trimmed(p.value), "VCARD")) return false;
            begun = true;
            continue;
        }
        if (p.name == "BEGIN") return false;
        if (p.name == "END") {
            ended = equals_ignoring_case(trimmed(p.value), "VCARD");
            if (!ended) return false;
            continue;
        }
        if (raw.back() != '\n') raw += "\r\n";
        p.raw = std::move(raw);
        card.properties.push_back(std::move(p));
    }
    return ended;
}

std::string card_text(const Card& card) {
    std::string out = "BEGIN:VCARD\r\n";
    for (const CardProperty& p : card.properties) {
        if (!p.raw.empty()) {
            out += p.raw;
            continue;
        }
        std::string line;
        if (!p.group.empty()) line += p.group + ".";
        line += p.name;
        line += p.params;
        line += ':';
        line += p.value;
        // The limit counts bytes without the line end. Continuations begin with a blank and so
        // take one byte less: 160 bytes of ASCII go out as 75, 74 and 11.
        std::size_t start = 0, limit = kFoldAt;
        while (line.size() - start > limit) {
            // The bound start + 1 in the loop below makes each turn move on, even over bytes that
            // are no proper UTF-8.
            std::size_t cut = start + limit;
            // Never inside a UTF-8 character: back up to the start of one.
            while (cut > start + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
                --cut;
            out.append(line, start, cut - start);
            out += "\r\n ";
            start = cut;
            limit = kFoldAt - 1;
        }
        out.append(line, start, std::string::npos);
        out += "\r\n";
    }
    out += "END:VCARD\r\n";
    return out;
}

// Gives "" for a property the card lacks as well as for an empty one. For N or ADR take the stored
// value, since unescaping makes an escaped semicolon look like a separator.
std::string card_value(const Card& card, std::string_view name) {
    for (const CardProperty& p : card.properties) {
        if (p.name == name) return unescaped(p.value);
    }
    return "";
}

std::vector<std::string> card_values(const Card& card, std::string_view name) {
    std::vector<std::string> values;
    for (const CardProperty& p : card.properties) {
        if (p.name == name) values.push_back(unescaped(p.value));
    }
    return values;
}

// Changes only the first property of the name and keeps its group and params; the value must come
// escaped.
void set_card_value(Card& card, std::string_view name, std::string_view escaped) {
    if (CardProperty* p = first_named(card, name)) {
        p->value = std::string(escaped);
        changed(*p);
        return;
    }
    add_property(card, made(name, "", std::string(escaped)));
}

std::string card_uid(const Card& card) {
    return std::string(trimmed(card_value(card, "UID")));
}

void set_uid(Card& card, std::string_view uid) {
    if (CardProperty* p = first_named(card, "UID")) {
        p->value = std::string(uid);
        changed(*p);
        return;
    }
    auto at = card.properties.begin();
    // VERSION has to come straight after BEGIN in vCard 4.0, so a new UID goes behind it and not
    // in front.
    if (at != card.properties.end() && at->name == "VERSION") ++at;
    card.properties.insert(at, made("UID", "", std::string(uid)));
}

std::string card_version(const Card& card) {
    return std::string(trimmed(card_value(card, "VERSION")));
}

namespace {

// Takes the first contact and counts what the reader reports, bad cards too, so contact_of_card
// can tell one card from several.
class OneContact : public ContactSink {
  public:
    explicit OneContact(Contact& c) : contact_(c) {}
    void contact(Contact& c) override {
        if (++count_ == 1) contact_ = c;
    }
    void bad(long, const std::string&) override { ++count_; }
    int count() const { return count_; }

  private:
    Contact& contact_;
    int count_ = 0;
};

}  // namespace

bool contact_of_card(std::string_view text, Contact& contact) {
    contact.clear();
    OneContact sink(contact);
    read_vcards(text, "UTF-8", sink);
    // A single bad card also makes the count 1 but does not touch the cleared contact, so the line
    // number tells the two cases apart.
    return sink.count() == 1 && contact.line != 0;
}

std::string escaped_text(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            // Dropped so that CR LF gives one \n and not two.
            case '\r':
                break;
            case ',':
                out += "\\,";
                break;
            case ';':
                out += "\\;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool put_fields(Card& card, const char* mapped, const char* record, std::string_view version) {
    std::string now[kContactFields];
    std::size_t replaced = 0;
    values_of(record, now, replaced);
    const bool v4 = version == "4.0";
    Contact contact;
    // Read before the first edit: put_remarks needs the notes and readings as the card had them.
    contact_of_card(card_text(card), contact);
    if (differs(mapped, record, ar::NAME)) put_name(card, now[static_cast<int>(Direct::NAME)]);
    if (differs(mapped, record, ar::TEL))
        put_phone(card, false, now[static_cast<int>(Direct::TEL)], v4);
    if (differs(mapped, record, ar::FAX))
        put_phone(card, true, now[static_cast<int>(Direct::FAX)], v4);
    if (differs(mapped, record, ar::NO) || differs(mapped, record, ar::ADR1) ||
        differs(mapped, record, ar::ADR2)) {
        put_address(card, mapped, record, now);
    }
    bool note_kept = false;
    if (differs(mapped, record, ar::ETC1) || differs(mapped, record, ar::ETC2)) {
        note_kept = put_remarks(card, contact, mapped, record, now);
    }
    if (differs(mapped, record, ar::kGroupCode)) {
        put_single(card, "X-ZORLAN-GROUP", now[static_cast<int>(Direct::FLAG)]);
    }
    if (differs(mapped, record, ar::kClassificationMark)) {
        put_single(card, "X-ZORLAN-MARK", now[static_cast<int>(Direct::MARK)]);
    }
    // Comes last because it reads the finished card: put_name may have taken SORT-AS off N, and
    // put_reading may have changed the reading.
    put_readings(card);
    return note_kept;
}

Card new_card(const char* record, std::string_view uid, std::string_view version) {
    Card card;
    card.properties.push_back(made("VERSION", "", std::string(version)));
    card.properties.push_back(made("UID", "", std::string(uid)));
    char blank[ar::kLength];
    // Against a record of nothing but fill, each field that holds something counts as changed and
    // is put into the card, so new and changed cards share one path. VERSION and UID stand first
    // because they were added first.
    std::memset(blank, ar::kFill, sizeof blank);
    put_fields(card, blank, record, version);
    return card;
}

bool put_readings(Card& card) {
    Contact c;
    if (!contact_of_card(card_text(card), c)) return false;
    bool added = false;
    const bool has_phonetic = first_named(card, "X-PHONETIC-LAST-NAME") != nullptr ||
                              first_named(card, "X-PHONETIC-FIRST-NAME") != nullptr;
    std::string last(trimmed(c.yomi_family)), first(trimmed(c.yomi_given));
    if (last.empty() && first.empty() && !trimmed(c.yomi).empty()) {
        const std::string_view yomi = trimmed(c.yomi);
        const std::size_t blank = yomi.find(' ');
        last = std::string(trimmed(yomi.substr(0, blank)));
        if (blank != std::string_view::npos) first = std::string(trimmed(yomi.substr(blank + 1)));
    }
    if (!has_phonetic && (!last.empty() || !first.empty())) {
        if (!last.empty()) add_property(card, made("X-PHONETIC-LAST-NAME", "", escaped_text(last)));
        if (!first.empty())
            add_property(card, made("X-PHONETIC-FIRST-NAME", "", escaped_text(first)));
        added = true;
    }
    if (card_version(card) == "4.0" && (!last.empty() || !first.empty())) {
        if (CardProperty* n = first_named(card, "N")) {
            // The family reading ヤマダ and the given one タロウ give SORT-AS="ヤマダ,タロウ". parameter_text
            // has turned commas within them into blanks, so the one left parts the two.
            std::string sort_as = parameter_text(last);
            if (!first.empty()) sort_as += "," + parameter_text(first);
            const std::string params = without_sort_as(n->params) + ";SORT-AS=\"" + sort_as + "\"";
            // Compared first, so that a card already right keeps its raw lines and a second call
            // returns false.
            if (params != n->params) {
                n->params = params;
                changed(*n);
                added = true;
            }
        }
    }
    return added;
}

}  // namespace zor
