#include "interchange/interchange_writers.h"

#include <string_view>

#include "book/address_record.h"
#include "interchange/contact_record.h"
#include "interchange/interchange_text.h"

namespace zor {

namespace {

constexpr int kName = static_cast<int>(Direct::NAME), kTel = static_cast<int>(Direct::TEL),
              kFax = static_cast<int>(Direct::FAX), kNo = static_cast<int>(Direct::NO),
              kAdr1 = static_cast<int>(Direct::ADR1), kAdr2 = static_cast<int>(Direct::ADR2),
              kEtc1 = static_cast<int>(Direct::ETC1), kEtc2 = static_cast<int>(Direct::ETC2),
              kFlag = static_cast<int>(Direct::FLAG), kMark = static_cast<int>(Direct::MARK);

constexpr std::string_view kCrLf = "\r\n";

// A vCard text value: backslash, comma, semicolon and line breaks escaped.
void append_escaped(std::string_view value, std::string& out) {
    if (value.find_first_of("\\,;\n\r") == std::string_view::npos) {
        out += value;
        return;
    }
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case ',':
                out += "\\,";
                break;
            case ';':
                out += "\\;";
                break;
            case '\n':
            case '\r':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
}

void append_property(std::string_view name, std::string_view value, std::string& out) {
    out += name;
    out += ':';
    append_escaped(value, out);
    out += kCrLf;
}

void append_csv_field(std::string_view value, std::string& out) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void append_vcard(const char* record, std::string& out, std::size_t& replaced) {
    std::string v[kContactFields];
    values_of(record, v, replaced);
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:zorlan-";
    const std::string_view name = without_padding(
        std::string_view(record, static_cast<std::size_t>(address_record::NAME.width)));
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : name) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    out += kCrLf;
    append_property("FN", v[kName], out);
    out += "N:";
    append_escaped(v[kName], out);
    out += ";;;;\r\n";
    if (!v[kTel].empty()) append_property("TEL", v[kTel], out);
    if (!v[kFax].empty()) append_property("TEL;TYPE=fax", v[kFax], out);
    if (!v[kNo].empty() || !v[kAdr1].empty() || !v[kAdr2].empty()) {
        out += "ADR:;";
        append_escaped(v[kAdr2], out);
        out += ';';
        append_escaped(v[kAdr1], out);
        out += ";;;";
        append_escaped(v[kNo], out);
        out += ";\r\n";
    }
    if (!v[kEtc1].empty() || !v[kEtc2].empty()) {
        std::string note = v[kEtc1];
        if (!v[kEtc2].empty()) note += '\n' + v[kEtc2];
        append_property("NOTE", note, out);
    }
    if (!v[kMark].empty()) append_property("X-ZORLAN-MARK", v[kMark], out);
    if (!v[kFlag].empty()) append_property("X-ZORLAN-GROUP", v[kFlag], out);
    out += "END:VCARD\r\n";
}

void append_csv_header(std::string& out) {
    for (int f = 0; f < kContactFields; ++f) {
        if (f > 0) out += ',';
        out += contact_field_name(f);
    }
    out += kCrLf;
}

void append_csv_row(const char* record, std::string& out, std::size_t& replaced) {
    std::string v[kContactFields];
    values_of(record, v, replaced);
    for (int f = 0; f < kContactFields; ++f) {
        if (f > 0) out += ',';
        append_csv_field(v[f], out);
    }
    out += kCrLf;
}

}  // namespace zor
