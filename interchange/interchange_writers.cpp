/*
 * Turns a fixed-length record into UTF-8 text and appends it to the caller's string, as one vCard
 * or one CSV row. For a card the decoded Shift-JIS fields go straight into a stack buffer and are
 * converted and escaped there; the mark, the group and the END line are put onto the string after
 * it. A CSV row gets its values already converted by values_of and only has to quote them. Both
 * ways add to the caller's replaced count, so one counter can run over a whole export.
 */
#include "interchange/interchange_writers.h"

#include <cstring>
#include <string_view>

#include "book/address_record.h"
#include "interchange/contact_record.h"
#include "interchange/interchange_text.h"
#include "platform/os/foreign_text.h"

namespace zor {

namespace {

constexpr int kName = static_cast<int>(Direct::NAME), kTel = static_cast<int>(Direct::TEL),
              kFax = static_cast<int>(Direct::FAX), kNo = static_cast<int>(Direct::NO),
              kAdr1 = static_cast<int>(Direct::ADR1), kAdr2 = static_cast<int>(Direct::ADR2),
              kEtc1 = static_cast<int>(Direct::ETC1), kEtc2 = static_cast<int>(Direct::ETC2),
              kFlag = static_cast<int>(Direct::FLAG), kMark = static_cast<int>(Direct::MARK);

namespace ft = platform::foreign_text;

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

// Quotes a value only where it holds a separator, a quote or a line break: a"b becomes "a""b", and
// an empty value stays nothing between two commas.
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

namespace {

// A card is put together in a buffer of its own, by a pointer, then appended whole: the
// longest card (every field full of characters that take three bytes, each escaped) fits.
constexpr std::size_t kCardRoom = 4096;
// CardBuffer checks no bound when it writes, so this is where the room is settled. With a record
// of 384 bytes the sum is 2304 + 512 = 2816; a new property in append_vcard has to be counted in
// here.
static_assert(kCardRoom > 2 * 3 * address_record::kLength + 512);

// The characters that send put_text down its slower branch. The switch there has to handle the
// same set, or one added here would still pass unescaped.
const ft::AsciiSet kEscaped("\\,;\n\r");

class CardBuffer {
  public:
    void put(std::string_view text) {
        std::memcpy(p_, text.data(), text.size());
        p_ += text.size();
    }
    void put(char c) { *p_++ = c; }
    // A record's text field as a vCard text value: converted to UTF-8 in place, then
    // escaped where one of its characters needs it (rarely).
    void put_text(std::string_view sjis, std::size_t& replaced) {
        bool watched = false;
        // The bytes are written at p_ without moving it, so the branches below do that. Escaping
        // lengthens the text (a,b grows from 3 to 4 bytes), and writing it over itself would
        // destroy characters still to be read; hence the copy in value.
        const std::size_t n = ft::sjis_to_utf8_at(sjis, p_, replaced, kEscaped, watched);
        if (watched) {
            const std::string value(p_, n);
            for (char c : value) {
                switch (c) {
                    case '\\':
                    case ',':
                    case ';':
                        *p_++ = '\\';
                        *p_++ = c;
                        break;
                    case '\n':
                    case '\r':
                        *p_++ = '\\';
                        *p_++ = 'n';
                        break;
                    default:
                        *p_++ = c;
                }
            }
        } else {
            p_ += n;
        }
    }
    char* at() const { return p_; }
    std::string_view text() const {
        return std::string_view(bytes_, static_cast<std::size_t>(p_ - bytes_));
    }

  private:
    char bytes_[kCardRoom];
    // Points into this object's own bytes_, so a copied CardBuffer would go on writing into the
    // original.
    char* p_ = bytes_;
};

}  // namespace

void append_vcard(const char* record, std::string& out, std::size_t& replaced) {
    namespace ar = address_record;
    const ar::Entry e = ar::decode(record);
    const std::string_view name = e.text[kName];
    CardBuffer card;
    card.put("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:zorlan-");
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The name's bytes before conversion, two digits each (0x8E gives 8E), so the UID stays the
    // same for as long as the name does.
    for (unsigned char c : name) {
        card.put(kHex[c >> 4]);
        card.put(kHex[c & 15]);
    }
    card.put("\r\nFN:");
    const char* const name_at = card.at();
    card.put_text(name, replaced);
    // N repeats the bytes FN has just put into the buffer, already converted and escaped.
    // Converting the name twice would count its replaced characters twice.
    const std::string_view value(name_at, static_cast<std::size_t>(card.at() - name_at));
    card.put("\r\nN:");
    card.put(value);
    card.put(";;;;\r\n");
    if (!e.text[kTel].empty()) {
        card.put("TEL:");
        card.put_text(e.text[kTel], replaced);
        card.put(kCrLf);
    }
    if (!e.text[kFax].empty()) {
        card.put("TEL;TYPE=fax:");
        card.put_text(e.text[kFax], replaced);
        card.put(kCrLf);
    }
    if (!e.text[kNo].empty() || !e.text[kAdr1].empty() || !e.text[kAdr2].empty()) {
        // Of the seven ADR components the second takes ADR2, the third ADR1 and the sixth NO. The
        // others are empty but keep their semicolons, since a reader goes by position.
        card.put("ADR:;");
        card.put_text(e.text[kAdr2], replaced);
        card.put(';');
        card.put_text(e.text[kAdr1], replaced);
        card.put(";;;");
        card.put_text(e.text[kNo], replaced);
        card.put(";\r\n");
    }
    if (!e.text[kEtc1].empty() || !e.text[kEtc2].empty()) {
        // The two remark lines as one note of two lines.
        card.put("NOTE:");
        card.put_text(e.text[kEtc1], replaced);
        if (!e.text[kEtc2].empty()) {
            // Backslash and n as they stand, past the escaping of put_text. An empty ETC1 still
            // gets the break, so ETC2 stays the second line.
            card.put("\\n");
            card.put_text(e.text[kEtc2], replaced);
        }
        card.put(kCrLf);
    }
    out += card.text();
    const std::string mark = one_byte_value(e.mark);
    if (!mark.empty()) append_property("X-ZORLAN-MARK", mark, out);
    const std::string group = one_byte_value(e.group);
    if (!group.empty()) append_property("X-ZORLAN-GROUP", group, out);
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
