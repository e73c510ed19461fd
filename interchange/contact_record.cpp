#include "interchange/contact_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "book/address_record.h"
#include "interchange/interchange_text.h"
#include "platform/os/foreign_text.h"
#include "platform/os/sjis.h"

namespace zor {

namespace {

namespace ar = address_record;
namespace ft = platform::foreign_text;

constexpr RecordField kFields[kContactFields] = {
    ar::NAME, ar::TEL,  ar::FAX,  ar::NO,         ar::ADR1,
    ar::ADR2, ar::ETC1, ar::ETC2, ar::kGroupCode, ar::kClassificationMark,
};
const char* const kFieldNames[kContactFields] = {"NAME", "TEL",  "FAX",  "NO",   "ADR1",
                                                 "ADR2", "ETC1", "ETC2", "FLAG", "MARK"};

constexpr int index_of(Direct d) {
    return static_cast<int>(d);
}

bool has_non_ascii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

// The parts that are not blank, with sep between them, into out.
void join_into(std::string& out, std::initializer_list<std::string_view> parts,
               std::string_view sep) {
    out.clear();
    for (std::string_view part : parts) {
        part = trimmed(part);
        if (part.empty()) continue;
        if (!out.empty()) out += sep;
        out += part;
    }
}

bool is_home_country(std::string_view country) {
    country = trimmed(country);
    for (std::string_view home : {"JAPAN", "JP", "JPN"}) {
        if (equals_ignoring_case(country, home)) return true;
    }
    return country == "\xE6\x97\xA5\xE6\x9C\xAC" ||
           country == "\xE6\x97\xA5\xE6\x9C\xAC\xE5\x9B\xBD";
}

void name_into(const Contact& c, std::string& out) {
    if (!trimmed(c.formatted_name).empty()) {
        out.assign(trimmed(c.formatted_name));
    } else if (!trimmed(c.family).empty() || !trimmed(c.given).empty()) {
        if (has_non_ascii(c.family) || has_non_ascii(c.given)) {
            join_into(out, {c.family, c.given, c.additional}, " ");
        } else {
            join_into(out, {c.given, c.additional, c.family}, " ");
        }
    } else {
        out.assign(trimmed(c.organisation));
    }
}

// The best number of the kind (fax or not): the lowest rank, then the first.
const Phone* best_phone(const Contact& c, bool fax) {
    const Phone* best = nullptr;
    for (const Phone& p : c.phones) {
        if (((p.types & phone_type::kFax) != 0) != fax) continue;
        const int rank = (p.types & phone_type::kPref) != 0 ? -1 : p.rank;
        const int best_rank = best == nullptr                          ? 0
                              : (best->types & phone_type::kPref) != 0 ? -1
                                                                       : best->rank;
        if (best == nullptr || rank < best_rank) best = &p;
    }
    return best;
}

// The address as the postal code and the two lines of an entry.
void lines_into(const PostalAddress& a, std::string& code, std::string& line1, std::string& line2) {
    code.assign(trimmed(a.code));
    const std::string_view country = is_home_country(a.country) ? "" : trimmed(a.country);
    if (has_non_ascii(a.street) || has_non_ascii(a.locality) || has_non_ascii(a.region) ||
        has_non_ascii(a.extended)) {
        // A Japanese address runs from the prefecture down, without separators.
        line1.assign(trimmed(a.region));
        line1 += trimmed(a.locality);
        line1 += trimmed(a.street);
        join_into(line2, {a.extended, a.pobox, country}, " ");
    } else {
        join_into(line1, {a.street, a.pobox}, ", ");
        join_into(line2, {a.extended, a.locality, a.region, country}, ", ");
    }
}

// The first address (a preferred one before the others), and the one after it.
void pick_addresses(const Contact& c, const PostalAddress*& first, const PostalAddress*& second) {
    first = second = nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        for (const PostalAddress& a : c.addresses) {
            if (a.pref != (pass == 0)) continue;
            if (first == nullptr) {
                first = &a;
            } else if (second == nullptr) {
                second = &a;
            }
        }
    }
}

// The remark lines: the first into etc1, the others that are not blank into etc2.
class Remarks {
  public:
    Remarks(std::string& etc1, std::string& etc2) : etc1_(etc1), etc2_(etc2) {}
    void line(std::string_view text) {
        if (first_) {
            etc1_.assign(text);
            first_ = false;
            return;
        }
        if (trimmed(text).empty()) return;
        if (!etc2_.empty()) etc2_ += ' ';
        etc2_ += text;
    }

  private:
    std::string& etc1_;
    std::string& etc2_;
    bool first_ = true;
};

void remarks_of(const Contact& c, const PostalAddress* second, std::string& etc1,
                std::string& etc2) {
    thread_local std::string scratch, code, line1, line2;
    Remarks remarks(etc1, etc2);
    if (!trimmed(c.yomi).empty()) {
        remarks.line(trimmed(c.yomi));
    } else {
        join_into(scratch, {c.yomi_family, c.yomi_given}, " ");
        if (!scratch.empty()) remarks.line(scratch);
    }
    for (const std::string& note : c.notes) {
        std::string_view rest = note;
        while (true) {
            const std::size_t end = rest.find_first_of("\r\n");
            remarks.line(trimmed_end(rest.substr(0, end)));
            if (end == std::string_view::npos) break;
            const std::size_t skip = rest.substr(end).starts_with("\r\n") ? 2 : 1;
            rest.remove_prefix(end + skip);
        }
    }
    if (second != nullptr) {
        lines_into(*second, code, line1, line2);
        join_into(scratch, {code, line1, line2}, " ");
        remarks.line(scratch);
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A one-byte field written as 0xNN (a byte that is no character).
bool byte_form(std::string_view value, char& byte) {
    if (value.size() != 4 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return false;
    const int hi = hex_digit(value[2]), lo = hex_digit(value[3]);
    if (hi < 0 || lo < 0) return false;
    byte = static_cast<char>(hi * 16 + lo);
    return true;
}

// One value in Shift-JIS into its field: line breaks and NULs as blanks, cut to fit.
void put_sjis(std::string_view sjis, int field, char* record, RecordReport& report) {
    const RecordField f = kFields[field];
    const auto width = static_cast<std::size_t>(f.width);
    const std::size_t n =
        sjis.size() <= width ? sjis.size() : platform::sjis::cut_length(sjis, width);
    if (n < sjis.size()) report.cut |= 1u << field;
    char* to = record + f.offset;
    std::memcpy(to, sjis.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
        if (to[i] == '\r' || to[i] == '\n' || to[i] == '\0') to[i] = ' ';
    }
}

// One value in UTF-8 into its field.
void put(std::string_view utf8, int field, char* record, RecordReport& report) {
    const std::string_view value = without_padding(utf8);
    char byte = 0;
    if (kFields[field].width == 1 && byte_form(value, byte)) {
        record[kFields[field].offset] = byte;
        return;
    }
    put_sjis(ft::utf8_to_sjis(value, report.replaced), field, record, report);
}

// The text fields (NAME to ETC2) in one conversion, which costs a fraction of eight: the
// values joined with NUL bytes, which no other character gives in Shift-JIS.
bool put_text_fields(const std::string (&values)[kContactFields], char* record,
                     RecordReport& report) {
    constexpr int kText = ar::kTextFieldCount;
    thread_local std::string joined;  // room kept from one entry to the next
    joined.clear();
    for (int f = 0; f < kText; ++f) {
        const std::string_view v = without_padding(values[f]);
        if (v.find('\0') != std::string_view::npos) return false;
        joined += v;
        joined += '\0';
    }
    std::size_t replaced = 0;
    const std::string sjis = ft::utf8_to_sjis(joined, replaced);
    std::string_view pieces[kText];
    std::size_t start = 0;
    for (int f = 0; f < kText; ++f) {
        const std::size_t end = sjis.find('\0', start);
        if (end == std::string::npos) return false;
        pieces[f] = std::string_view(sjis).substr(start, end - start);
        start = end + 1;
    }
    report.replaced += replaced;
    for (int f = 0; f < kText; ++f)
        put_sjis(pieces[f], f, record, report);
    return true;
}

}  // namespace

const char* contact_field_name(int field) {
    return field >= 0 && field < kContactFields ? kFieldNames[field] : "";
}

bool record_of(const Contact& c, char* record, RecordReport& report) {
    thread_local std::string values[kContactFields];  // room kept from one entry to the next
    for (std::string& v : values)
        v.clear();
    name_into(c, values[index_of(Direct::NAME)]);
    if (const Phone* p = best_phone(c, false)) values[index_of(Direct::TEL)].assign(p->number);
    if (const Phone* p = best_phone(c, true)) values[index_of(Direct::FAX)].assign(p->number);
    const PostalAddress *first = nullptr, *second = nullptr;
    pick_addresses(c, first, second);
    if (first != nullptr) {
        lines_into(*first, values[index_of(Direct::NO)], values[index_of(Direct::ADR1)],
                   values[index_of(Direct::ADR2)]);
    }
    remarks_of(c, second, values[index_of(Direct::ETC1)], values[index_of(Direct::ETC2)]);
    for (int f = 0; f < kContactFields; ++f) {
        if (c.direct[static_cast<std::size_t>(f)])
            values[f] = *c.direct[static_cast<std::size_t>(f)];
    }

    std::memset(record, ar::kFill, ar::kLength);
    const int first_single = put_text_fields(values, record, report) ? ar::kTextFieldCount : 0;
    for (int f = first_single; f < kContactFields; ++f)
        put(values[f], f, record, report);
    // A name of blanks is no name: the screens take it for no entry.
    for (int i = ar::NAME.offset; i < ar::NAME.end(); ++i) {
        if (record[i] != ' ') return true;
    }
    return false;
}

void values_of(const char* record, std::string (&values)[kContactFields], std::size_t& replaced) {
    // The text fields in one conversion, joined with NUL bytes as record_of joins them; a
    // record that holds a NUL of its own goes field by field.
    constexpr int kText = ar::kTextFieldCount;
    const ar::Entry entry = ar::decode(record);
    thread_local std::string joined;
    joined.clear();
    bool has_nul = false;
    for (int f = 0; f < kText; ++f) {
        const std::string_view bytes = entry.text[f];
        has_nul = has_nul || bytes.find('\0') != std::string_view::npos;
        joined += bytes;
        joined += '\0';
    }
    std::size_t start = 0;
    const std::string utf8 = has_nul ? std::string() : ft::sjis_to_utf8(joined, replaced);
    for (int f = 0; f < kText; ++f) {
        if (has_nul) {
            values[f] = ft::sjis_to_utf8(entry.text[f], replaced);
            continue;
        }
        const std::size_t end = utf8.find('\0', start);
        values[f].assign(utf8, start, end - start);
        start = end + 1;
    }
    for (int f = kText; f < kContactFields; ++f)
        values[f] = one_byte_value(record[kFields[f].offset]);
}

std::string one_byte_value(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    std::size_t bad = 0;
    std::string value =
        b == ' ' ? std::string() : ft::sjis_to_utf8(std::string_view(&byte, 1), bad);
    if (bad != 0 || (b < 0x20 && b != ' ') || b == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", b);
        value = hex;
    }
    return value;
}

}  // namespace zor
