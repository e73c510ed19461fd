/*
 * Turns one book entry at a time into text appended to a caller's string: tab-separated lines for
 * mutt, tsv and phone, or one JSON object. append_query_lines picks the form and returns how many
 * lines it added, which lets query_entries tell entries found from lines to print. The tabbed
 * forms pass each value through plain, while the JSON form escapes control characters instead, so
 * in both a value cannot split its line.
 */
#include "zorbat/shell/query_output.h"

#include <cstdio>

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;

// The code point of the UTF-8 character at text[i] and its length; a byte that starts
// none stands for itself (as U+FFFD).
char32_t code_point_at(std::string_view text, std::size_t i, std::size_t& length) {
    // The lead byte fixes the length n and leaves its payload bits in code; each following byte
    // adds six more. For C3 A9, n is 2, code starts at 3 and ends as 3 << 6 | 0x29 = 0xE9.
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80             ? 1
                          : (b & 0xE0) == 0xC0 ? 2
                          : (b & 0xF0) == 0xE0 ? 3
                          : (b & 0xF8) == 0xF0 ? 4
                                               : 0;
    char32_t code = n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    // A character cut off by the end of the text is not whole, and neither is one with n of 0, so
    // the loop does not read past the end.
    bool whole = n > 1 && i + n <= text.size();
    for (std::size_t k = 1; whole && k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) whole = false;
        code = code << 6 | (c & 0x3F);
    }
    if (n == 1) {
        length = 1;
        return b;
    }
    // A length of 1 makes the caller resume at the very next byte, so a broken sequence costs one
    // byte at a time and the scan still advances.
    if (!whole) {
        length = 1;
        return 0xFFFD;
    }
    length = n;
    return code;
}

void append_escape(std::string& out, unsigned unit) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[unit >> shift & 0xF];
}

void append_tab_field(std::string& out, std::string_view value) {
    out += '\t';
    out += plain(value);
}

void append_member(std::string& out, const char* key, std::string_view value, bool ascii) {
    // An opening brace as the last character means this is the object's first member, which takes
    // no comma. The string must therefore not be empty; append_json writes the brace beforehand.
    if (out.back() != '{') out += ',';
    append_json_string(out, key, ascii);
    out += ':';
    append_json_string(out, value, ascii);
}

void append_json(const ShellEntry& entry, std::string& out, bool ascii) {
    const char* r = entry.record;
    out += '{';
    struct Field {
        const char* key;
        RecordField field;
    };
    // The order of this table is the order of the members in the output. Blank fields are written
    // too, as empty strings.
    static const Field kFields[] = {
        {"name", ar::NAME},    {"tel", ar::TEL},       {"fax", ar::FAX},   {"postal", ar::NO},
        {"address", ar::ADR1}, {"address2", ar::ADR2}, {"note", ar::ETC1}, {"note2", ar::ETC2},
    };
    for (const Field& f : kFields)
        append_member(out, f.key, field_text(r, f.field), ascii);
    append_member(out, "mark", code_text(r[ar::kClassificationMark.offset]), ascii);
    append_member(out, "group", code_text(r[ar::kGroupCode.offset]), ascii);
    append_member(out, "reading", entry.texts.reading, ascii);
    // The comma can be fixed here because members always precede it. An entry without addresses or
    // without a card still gets empty arrays.
    out += ",\"email\":[";
    for (std::size_t i = 0; i < entry.texts.emails.size(); ++i) {
        if (i > 0) out += ',';
        append_json_string(out, entry.texts.emails[i], ascii);
    }
    out += "],\"card\":[";
    for (std::size_t i = 0; i < entry.card.size(); ++i) {
        const CardLine& line = entry.card[i];
        if (i > 0) out += ',';
        out += '{';
        // Only group and params are left out when empty; name and value are present for every
        // property.
        if (!line.group.empty()) append_member(out, "group", line.group, ascii);
        append_member(out, "name", line.name, ascii);
        if (!line.params.empty()) append_member(out, "params", line.params, ascii);
        append_member(out, "value", line.value, ascii);
        out += '}';
    }
    out += "]}\n";
}

}  // namespace

std::string code_text(char code) {
    // Taken as unsigned so that bytes from 0x80 up do not compare as negative numbers: 'A' gives
    // "A", while 0xB1 gives "0xB1".
    const auto c = static_cast<unsigned char>(code);
    if (c == ' ') return "";
    if (c > 0x20 && c < 0x7F) return std::string(1, code);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", c);
    return hex;
}

// The comparison is exact, case included, and format keeps its old value when nothing matches.
bool query_format_named(std::string_view name, QueryFormat& format) {
    static const struct {
        const char* name;
        QueryFormat format;
    } kFormats[] = {{"mutt", QueryFormat::mutt},
                    {"tsv", QueryFormat::tsv},
                    {"phone", QueryFormat::phone},
                    {"json", QueryFormat::json}};
    for (const auto& f : kFormats) {
        if (name == f.name) {
            format = f.format;
            return true;
        }
    }
    return false;
}

// Replaces byte for byte, so the length stays the same. Bytes of multi-byte UTF-8 characters are
// 0x80 or above and are left alone.
std::string plain(std::string_view utf8) {
    std::string out(utf8);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = ' ';
    }
    return out;
}

void append_json_string(std::string& out, std::string_view utf8, bool ascii) {
    out += '"';
    // The step is made at the bottom by n, the length that code_point_at reports, so each pass
    // handles one character or one broken byte.
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        const char32_t c = code_point_at(utf8, i, n);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            append_escape(out, static_cast<unsigned>(c));
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (!ascii && !(c == 0xFFFD && n == 1)) {
            out += utf8.substr(i, n);
        } else if (c >= 0x10000) {
            // JSON escapes hold 16 bits, so a character beyond U+FFFF becomes a surrogate pair.
            // For U+1F600, v is 0xF600, giving D800 + 3D = D83D and DC00 + 200 = DE00.
            const char32_t v = c - 0x10000;
            append_escape(out, 0xD800 + static_cast<unsigned>(v >> 10));
            append_escape(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
        } else {
            append_escape(out, static_cast<unsigned>(c));
        }
        i += n;
    }
    out += '"';
}

int append_query_lines(QueryFormat format, const ShellEntry& entry, std::string& out,
                       bool ascii_json) {
    const EntryTexts& texts = entry.texts;
    int lines = 0;
    switch (format) {
        case QueryFormat::mutt:
        case QueryFormat::tsv:
            for (std::size_t i = 0; i < texts.emails.size(); ++i) {
                out += plain(texts.emails[i]);
                append_tab_field(out, texts.name);
                // Kinds are paired with addresses by index; an address without a kind still gets
                // its tab and an empty third column.
                append_tab_field(out, i < entry.email_kinds.size() ? entry.email_kinds[i] : "");
                out += '\n';
                ++lines;
            }
            break;
        case QueryFormat::phone:
            for (std::size_t i = 0; i < texts.numbers.size(); ++i) {
                out += plain(texts.name);
                append_tab_field(out, texts.numbers[i]);
                append_tab_field(out, i < entry.number_kinds.size() ? entry.number_kinds[i] : "");
                out += '\n';
                ++lines;
            }
            break;
        case QueryFormat::json:
            append_json(entry, out, ascii_json);
            // JSON counts one line even for an entry with neither address nor number.
            lines = 1;
            break;
    }
    return lines;
}

}  // namespace zorbat
