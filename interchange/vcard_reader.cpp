#include "interchange/vcard_reader.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "interchange/interchange_text.h"
#include "interchange/messages.h"
#include "platform/os/charset.h"
#include "platform/os/foreign_text.h"

namespace zor {

namespace {

namespace ft = platform::foreign_text;

// The physical lines of the file, one at a time, with their numbers (from 1).
class Lines {
  public:
    explicit Lines(std::string_view text, long before = 0) : text_(text), line_(before) {
        if (text_.starts_with(kByteOrderMark)) text_.remove_prefix(kByteOrderMark.size());
    }
    bool at_end() const { return pos_ >= text_.size(); }
    // The next line without its line end; the line's number in number.
    std::string_view take(long& number) {
        std::string_view line = peek();
        pos_ = next_;
        peeked_ = false;
        number = ++line_;
        return line;
    }
    // The next line, not taken.
    std::string_view peek() {
        if (peeked_) return peeked_line_;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        next_ = end < text_.size() ? end + 1 : end;
        std::string_view line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        peeked_line_ = line;
        peeked_ = true;
        return line;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
    long line_;
    bool peeked_ = false;
    std::string_view peeked_line_;
};

// The byte of the first ':' outside double quotes (parameter values may be quoted).
std::size_t colon_of(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    return std::string_view::npos;
}

bool says_quoted_printable(std::string_view line) {
    const std::size_t colon = colon_of(line);
    const std::string head = upper_case(line.substr(0, colon));
    return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

// One logical line: the physical line with its folded continuations, and a quoted-printable
// value with its soft line breaks.
std::string_view logical_line(Lines& lines, std::string& joined, long& number) {
    std::string_view first = lines.take(number);
    if (lines.at_end()) return first;
    {
        // Most lines stand alone: no copy.
        std::string_view next = lines.peek();
        const bool folded = !next.empty() && is_blank(next.front());
        const bool soft_break = !first.empty() && first.back() == '=';
        if (!folded && !soft_break) return first;
    }
    joined.assign(first);
    bool qp_checked = false, qp = false;
    while (!lines.at_end()) {
        std::string_view next = lines.peek();
        long ignored = 0;
        if (!next.empty() && is_blank(next.front())) {
            joined.append(next.substr(1));
            lines.take(ignored);
            continue;
        }
        if (!joined.empty() && joined.back() == '=') {
            if (!qp_checked) {
                qp = says_quoted_printable(joined);
                qp_checked = true;
            }
            if (qp && !starts_ignoring_case(next, "END:VCARD")) {
                joined.pop_back();
                joined.append(next);
                lines.take(ignored);
                continue;
            }
        }
        break;
    }
    return joined;
}

// The properties the entry takes something from.
enum class Kind {
    other,
    fn,
    n,
    org,
    tel,
    adr,
    note,
    sort_string,
    phonetic_first,
    phonetic_last,
    irmc_reading,  // SOUND;X-IRMC-N: the reading of N, as Japanese phones write it
    zorlan_group,
    zorlan_mark,
};

Kind kind_of(std::string_view name) {
    static const std::pair<std::string_view, Kind> kinds[] = {
        {"FN", Kind::fn},
        {"N", Kind::n},
        {"ORG", Kind::org},
        {"TEL", Kind::tel},
        {"ADR", Kind::adr},
        {"NOTE", Kind::note},
        {"SORT-STRING", Kind::sort_string},
        {"X-PHONETIC-FIRST-NAME", Kind::phonetic_first},
        {"X-PHONETIC-LAST-NAME", Kind::phonetic_last},
        {"SOUND", Kind::irmc_reading},
        {"X-ZORLAN-GROUP", Kind::zorlan_group},
        {"X-ZORLAN-MARK", Kind::zorlan_mark},
    };
    for (const auto& [n, k] : kinds) {
        if (equals_ignoring_case(name, n)) return k;
    }
    return Kind::other;
}

enum class Encoding { plain, quoted_printable, base64 };

// What the reader keeps of a property's name and parameters.
struct Property {
    Kind kind = Kind::other;
    unsigned types = 0;  // phone_type bits of TYPE= values and bare 2.1 parameters
    bool pref = false;
    Encoding encoding = Encoding::plain;
    std::string_view charset;  // as written; empty when none is declared
    bool irmc_name = false;    // SOUND;X-IRMC-N: the reading of N
    std::string_view value;
};

// One TYPE value (or a bare 2.1 parameter) into the property.
void add_type(std::string_view t, Property& p) {
    t = trimmed(t);
    struct Named {
        std::string_view name;
        unsigned bit;
    };
    static constexpr Named kTypes[] = {
        {"VOICE", phone_type::kVoice}, {"HOME", phone_type::kHome},   {"WORK", phone_type::kWork},
        {"CELL", phone_type::kCell},   {"MOBILE", phone_type::kCell}, {"IPHONE", phone_type::kCell},
        {"FAX", phone_type::kFax},     {"PREF", phone_type::kPref},
    };
    for (const Named& n : kTypes) {
        if (equals_ignoring_case(t, n.name)) p.types |= n.bit;
    }
}

void add_type_values(std::string_view values, Property& p) {
    std::size_t start = 0;
    while (start <= values.size()) {
        std::size_t comma = values.find(',', start);
        if (comma == std::string_view::npos) comma = values.size();
        add_type(values.substr(start, comma - start), p);
        start = comma + 1;
    }
}

Encoding encoding_named(std::string_view name) {
    if (equals_ignoring_case(name, "QUOTED-PRINTABLE")) return Encoding::quoted_printable;
    if (equals_ignoring_case(name, "BASE64") || equals_ignoring_case(name, "B")) {
        return Encoding::base64;
    }
    return Encoding::plain;  // 8BIT, 7BIT
}

std::string_view unquoted(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

// The name and parameters before the colon.
void parse_head(std::string_view head, Property& p, std::vector<std::string_view>& parts) {
    parts.clear();
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= head.size(); ++i) {
        if (i < head.size() && head[i] == '"') quoted = !quoted;
        if (i == head.size() || (head[i] == ';' && !quoted)) {
            parts.push_back(head.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string_view name = trimmed(parts[0]);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
    p.kind = kind_of(name);
    if (p.kind == Kind::other) return;  // nothing of it is kept: its parameters do not matter
    for (std::size_t k = 1; k < parts.size(); ++k) {
        std::string_view param = trimmed(parts[k]);
        const std::size_t eq = param.find('=');
        if (eq == std::string_view::npos) {
            if (encoding_named(param) != Encoding::plain || equals_ignoring_case(param, "8BIT") ||
                equals_ignoring_case(param, "7BIT")) {
                p.encoding = encoding_named(param);
            } else if (equals_ignoring_case(param, "X-IRMC-N")) {
                p.irmc_name = true;
            } else {
                add_type(param, p);
            }
            continue;
        }
        const std::string_view key = trimmed(param.substr(0, eq));
        const std::string_view value = unquoted(trimmed(param.substr(eq + 1)));
        if (equals_ignoring_case(key, "TYPE")) {
            add_type_values(value, p);
        } else if (equals_ignoring_case(key, "ENCODING")) {
            p.encoding = encoding_named(value);
        } else if (equals_ignoring_case(key, "CHARSET")) {
            p.charset = value;
        } else if (equals_ignoring_case(key, "PREF")) {
            p.pref = true;
        }
    }
    if ((p.types & phone_type::kPref) != 0) p.pref = true;
    // A SOUND that is no reading of the name (a sound file) is of no use.
    if (p.kind == Kind::irmc_reading && !p.irmc_name) p.kind = Kind::other;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string quoted_printable(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '=' && i + 2 < value.size()) {
            const int hi = hex_digit(value[i + 1]);
            const int lo = hex_digit(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

// A text value with its escapes undone (\n \N \, \; \\ and \: as some writers put it),
// into out.
void unescape_into(std::string_view text, std::string& out) {
    if (text.find('\\') == std::string_view::npos) {
        out.assign(text);
        return;
    }
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 'N') {
                out += '\n';
                ++i;
                continue;
            }
            if (next == ',' || next == ';' || next == '\\' || next == ':') {
                out += next;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
}

// The components of a structured value (N, ADR), split at the semicolons that are not
// escaped, each with its escapes undone, into parts (those the value does not reach stay
// empty; components beyond them are left out).
void components_into(std::string_view text, std::initializer_list<std::string*> parts) {
    auto part = parts.begin();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && part != parts.end(); ++i) {
        if (i + 1 < text.size() && text[i] == '\\') {
            ++i;
            continue;
        }
        if (i == text.size() || text[i] == ';') {
            unescape_into(text.substr(start, i - start), **part++);
            start = i + 1;
        }
    }
    for (; part != parts.end(); ++part)
        (*part)->clear();
}

class CardReader {
  public:
    CardReader(const std::string& default_codeset, bool all_utf8, ContactSink& sink)
        : default_codeset_(default_codeset), all_utf8_(all_utf8), sink_(sink) {}

    void line(std::string_view text, long number);
    void end_of_file() {
        if (in_card_ && !bad_) sink_.bad(contact_.line, kReasonNoEnd);
    }

  private:
    void begin(long number) {
        contact_.clear();
        contact_.line = number;
        in_card_ = true;
        bad_ = false;
    }
    void fail(long number, const std::string& reason) {
        sink_.bad(number, reason);
        bad_ = true;
    }
    // The value of p as UTF-8 text; false (card failed) for a charset that cannot be read,
    // and for values in BASE64 (skipped: nothing the entry keeps comes so).
    bool text_of(const Property& p, long number, std::string_view& out);
    void take(const Property& p, long number);

    const std::string& default_codeset_;
    const bool all_utf8_;  // the whole file is UTF-8: its values need no checking
    ContactSink& sink_;
    Contact contact_;
    Property property_;
    std::vector<std::string_view> parts_;
    std::string decoded_, converted_, scratch_;  // room that the values of a line reuse
    bool in_card_ = false;
    bool bad_ = false;  // the card failed: the rest of it is read past
};

bool CardReader::text_of(const Property& p, long number, std::string_view& out) {
    if (p.encoding == Encoding::base64) return false;
    std::string_view bytes = p.value;
    const bool qp = p.encoding == Encoding::quoted_printable;
    if (qp) {
        decoded_ = quoted_printable(p.value);
        bytes = decoded_;
    }
    std::string codeset = default_codeset_;
    if (p.charset.empty() && all_utf8_ && !qp) {
        out = bytes;  // the file's own bytes, already known to be UTF-8
        return true;
    }
    if (!p.charset.empty()) {
        codeset = ft::charset_named(p.charset);
        if (codeset.empty()) {
            char reason[160];
            std::snprintf(reason, sizeof reason, kReasonCharset,
                          std::string(p.charset.substr(0, 40)).c_str());
            fail(number, reason);
            return false;
        }
    } else if (codeset == "UTF-8" && !platform::charset::is_valid_utf8(bytes) &&
               platform::charset::is_valid_sjis(bytes)) {
        codeset = "CP932";
    }
    std::size_t ignored = 0;  // each becomes U+FFFD, counted as 〓 when the entry is made
    converted_ = ft::to_utf8(bytes, codeset, ignored);
    out = converted_;
    return true;
}

void CardReader::take(const Property& p, long number) {
    if (p.kind == Kind::other) return;
    std::string_view text;
    if (!text_of(p, number, text)) return;
    Contact& c = contact_;
    switch (p.kind) {
        case Kind::other:
            break;
        case Kind::fn:
            if (c.formatted_name.empty()) unescape_into(text, c.formatted_name);
            break;
        case Kind::n:
            if (c.family.empty() && c.given.empty()) {
                components_into(text, {&c.family, &c.given, &c.additional});
            }
            break;
        case Kind::irmc_reading:
            if (c.yomi_family.empty() && c.yomi_given.empty()) {
                components_into(text, {&c.yomi_family, &c.yomi_given});
            }
            break;
        case Kind::org:
            if (c.organisation.empty()) components_into(text, {&c.organisation});
            break;
        case Kind::tel: {
            Phone phone;
            unescape_into(text, scratch_);
            std::string_view number_text = trimmed(scratch_);
            if (starts_ignoring_case(number_text, "tel:")) number_text.remove_prefix(4);
            if (number_text.empty()) break;
            phone.number = std::string(number_text);
            phone.types = p.types | (p.pref ? phone_type::kPref : 0);
            phone.rank = (phone.types & phone_type::kPref) != 0 ? 0 : 1;
            c.phones.push_back(std::move(phone));
            break;
        }
        case Kind::adr: {
            PostalAddress a;
            components_into(text, {&a.pobox, &a.extended, &a.street, &a.locality, &a.region,
                                   &a.code, &a.country});
            a.pref = p.pref;
            if (!a.empty()) c.addresses.push_back(std::move(a));
            break;
        }
        case Kind::note:
            c.notes.emplace_back();
            unescape_into(text, c.notes.back());
            break;
        case Kind::sort_string:
            if (c.yomi.empty()) unescape_into(text, c.yomi);
            break;
        case Kind::phonetic_last:
            if (c.yomi_family.empty()) unescape_into(text, c.yomi_family);
            break;
        case Kind::phonetic_first:
            if (c.yomi_given.empty()) unescape_into(text, c.yomi_given);
            break;
        case Kind::zorlan_group:
            c.field(Direct::FLAG).emplace();
            unescape_into(text, *c.field(Direct::FLAG));
            break;
        case Kind::zorlan_mark:
            c.field(Direct::MARK).emplace();
            unescape_into(text, *c.field(Direct::MARK));
            break;
    }
}

void CardReader::line(std::string_view text, long number) {
    if (trimmed(text).empty()) return;
    const std::size_t colon = colon_of(text);
    if (colon == std::string_view::npos) {
        if (in_card_ && !bad_) fail(number, kReasonNoColon);
        return;
    }
    const std::string_view head = trimmed(text.substr(0, colon));
    const std::string_view value = trimmed(text.substr(colon + 1));
    if (equals_ignoring_case(head, "BEGIN") && equals_ignoring_case(value, "VCARD")) {
        if (in_card_ && !bad_) sink_.bad(contact_.line, kReasonNoEnd);
        begin(number);
        return;
    }
    if (equals_ignoring_case(head, "END") && equals_ignoring_case(value, "VCARD")) {
        if (in_card_ && !bad_) sink_.contact(contact_);
        in_card_ = false;
        return;
    }
    if (!in_card_ || bad_) return;
    Property& p = property_;
    p = Property{};
    parse_head(head, p, parts_);
    p.value = text.substr(colon + 1);
    take(p, number);
}

}  // namespace

bool looks_like_vcard(std::string_view text) {
    Lines lines(text);
    while (!lines.at_end()) {
        long number = 0;
        std::string_view line = trimmed(lines.take(number));
        if (line.empty()) continue;
        return starts_ignoring_case(line, "BEGIN:VCARD");
    }
    return false;
}

void read_vcards(std::string_view text, const std::string& default_codeset, ContactSink& sink,
                 long lines_before) {
    Lines lines(text, lines_before);
    CardReader reader(default_codeset,
                      default_codeset == "UTF-8" && platform::charset::is_valid_utf8(text), sink);
    std::string joined;
    while (!lines.at_end()) {
        long number = 0;
        std::string_view line = logical_line(lines, joined, number);
        reader.line(line, number);
    }
    reader.end_of_file();
}

}  // namespace zor

namespace zor {

namespace {

constexpr std::string_view kBeginLine = "BEGIN:VCARD";

// Whether a piece may start at pos, the start of a line: the line is BEGIN:VCARD alone (no
// blank before it, so it continues nothing), and the line before does not end in the "="
// of a quoted-printable soft line break, which would join this one to it.
bool starts_a_piece(std::string_view text, std::size_t pos) {
    if (pos == 0 || text[pos - 1] != '\n') return false;
    std::string_view line = text.substr(pos, kBeginLine.size() + 2);
    if (!starts_ignoring_case(line, kBeginLine)) return false;
    line.remove_prefix(kBeginLine.size());
    if (line != "\n" && line != "\r\n") return false;
    std::size_t end = pos - 1;  // the '\n' of the line before
    if (end > 0 && text[end - 1] == '\r') --end;
    return end == 0 || text[end - 1] != '=';
}

}  // namespace

std::vector<std::string_view> vcard_pieces(std::string_view text, int most) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (int k = 1; k < most; ++k) {
        std::size_t pos = std::max(
            start, text.size() / static_cast<std::size_t>(most) * static_cast<std::size_t>(k));
        // The first place to cut from the k-th share of the text on.
        while ((pos = text.find('\n', pos)) != std::string_view::npos) {
            ++pos;
            if (starts_a_piece(text, pos)) break;
        }
        if (pos == std::string_view::npos || pos >= text.size()) break;
        pieces.push_back(text.substr(start, pos - start));
        start = pos;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace zor
