#include "platform/os/mail_text.h"

#include <vector>

#include "platform/os/charset.h"
#include "platform/os/foreign_text.h"
#include "platform/os/sjis.h"

namespace platform::mail_text {

namespace {

constexpr char kEsc = 0x1B;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upper(c);
    return out;
}

// The charsets that name ISO-2022-JP or a vendor's extension of it.
bool is_iso_2022_jp(std::string_view charset) {
    const std::string name = upper(charset);
    return name == "ISO-2022-JP" || name == "CSISO2022JP" || name == "ISO-2022-JP-MS" ||
           name == "CP50220" || name == "CP50221" || name == "CP50222";
}

// ISO-2022-JP as code page 932: the two-byte characters of JIS X 0208 (with the rows that
// code page 932 adds) by the arithmetic that takes a JIS code to its Shift-JIS code, the
// half-width katakana of JIS X 0201 (ESC ( I, or between SO and SI) at A1h-DFh, ASCII and
// JIS-Roman as they are.  A byte that no state reads becomes a byte that is no character.
std::string iso_2022_jp_as_sjis(std::string_view text) {
    enum class Set { ascii, kanji, katakana };
    Set set = Set::ascii;
    bool shifted = false;  // SO: katakana until SI
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == kEsc && i + 2 < text.size()) {
            const std::string_view seq = text.substr(i + 1, 2);
            if (seq == "$@" || seq == "$B") {
                set = Set::kanji;
            } else if (seq == "(B" || seq == "(J") {
                set = Set::ascii;
            } else if (seq == "(I") {
                set = Set::katakana;
            } else {
                out += static_cast<char>(0xFF);  // a set that code page 932 does not hold
                continue;
            }
            i += 2;
            continue;
        }
        if (c == 0x0E || c == 0x0F) {
            shifted = c == 0x0E;
            continue;
        }
        if (c == '\r' || c == '\n') set = Set::ascii;
        const bool graphic = c >= 0x21 && c <= 0x7E;
        if (graphic && (shifted || set == Set::katakana) && c <= 0x5F) {
            out += static_cast<char>(c + 0x80);
        } else if (graphic && set == Set::kanji) {
            if (i + 1 >= text.size()) {
                out += static_cast<char>(0xFF);
                continue;
            }
            const auto c2 = static_cast<unsigned char>(text[++i]);
            if (c2 < 0x21 || c2 > 0x7E) {
                out += static_cast<char>(0xFF);
                continue;
            }
            const unsigned lead = (c + 1) / 2 + (c <= 0x5E ? 0x70 : 0xB0);
            const unsigned trail = c % 2 == 1 ? c2 + (c2 < 0x60 ? 0x1F : 0x20) : c2 + 0x7E;
            out += static_cast<char>(lead);
            out += static_cast<char>(trail);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool has_iso_2022_jp_escape(std::string_view text) {
    return text.find("\x1B$B") != std::string_view::npos ||
           text.find("\x1B$@") != std::string_view::npos ||
           text.find("\x1B(I") != std::string_view::npos;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = upper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// False when the text holds a byte that base64 has not (padding aside).
bool from_base64(std::string_view text, std::string& out) {
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        const int v = base64_value(c);
        if (v < 0) return false;
        bits = bits << 6 | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return true;
}

// The Q encoding of RFC 2047: "_" is a blank, =XX a byte.
void from_q(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            out += ' ';
        } else if (text[i] == '=' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
}

struct Word {
    std::size_t begin = 0, end = 0;  // in the value
    std::string charset;
    std::string bytes;
};

// The encoded word that starts at value[i], if one does.
bool encoded_word_at(std::string_view value, std::size_t i, Word& word) {
    if (value.compare(i, 2, "=?") != 0) return false;
    const std::size_t q1 = value.find('?', i + 2);
    if (q1 == std::string_view::npos || q1 + 2 >= value.size() || value[q1 + 2] != '?') {
        return false;
    }
    const std::size_t close = value.find("?=", q1 + 3);
    if (close == std::string_view::npos) return false;
    const std::string_view text = value.substr(q1 + 3, close - q1 - 3);
    if (text.find_first_of(" \t") != std::string_view::npos) return false;
    std::string_view charset = value.substr(i + 2, q1 - i - 2);
    const std::size_t star = charset.find('*');  // RFC 2231: a language after the charset
    if (star != std::string_view::npos) charset = charset.substr(0, star);
    word.charset = upper(charset);
    word.bytes.clear();
    const char encoding = upper(value[q1 + 1]);
    if (encoding == 'B') {
        if (!from_base64(text, word.bytes)) return false;
    } else if (encoding == 'Q') {
        from_q(text, word.bytes);
    } else {
        return false;
    }
    word.begin = i;
    word.end = close + 2;
    return true;
}

void append_replaced(std::string& out, std::size_t& bad) {
    out += foreign_text::kReplacementUtf8;
    ++bad;
}

// What a conversion gave, with each byte that starts no UTF-8 character replaced: iconv
// takes names it knows in other spellings ("UT~F-8" for UTF-8) and then lets through
// sequences beyond Unicode.
void append_checked(std::string_view text, std::string& out, std::size_t& bad) {
    if (charset::is_valid_utf8(text)) {
        out += text;
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = foreign_text::utf8_char_length(text.substr(i));
        if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80) {
            append_replaced(out, bad);
        } else {
            out += text.substr(i, n);
        }
        i += n;
    }
}

// Raw bytes of a header, not in an encoded word.
void append_raw(std::string_view raw, std::string& out, std::size_t& bad) {
    // ISO-2022-JP is seven-bit, and so valid UTF-8 too: its escapes tell it.
    if (has_iso_2022_jp_escape(raw)) {
        to_utf8(raw, "ISO-2022-JP", out, bad);
        return;
    }
    if (charset::is_valid_utf8(raw)) {
        out += raw;
        return;
    }
    if (charset::is_valid_sjis(raw)) {
        out += foreign_text::to_utf8(raw, "CP932", bad);
        return;
    }
    append_checked(raw, out, bad);
}

}  // namespace

bool to_utf8(std::string_view text, std::string_view charset, std::string& out, std::size_t& bad) {
    if (is_iso_2022_jp(charset)) {
        append_checked(foreign_text::to_utf8(iso_2022_jp_as_sjis(text), "CP932", bad), out, bad);
        return true;
    }
    const std::string codeset = foreign_text::charset_named(charset);
    if (codeset.empty()) return false;
    append_checked(foreign_text::to_utf8(text, codeset, bad), out, bad);
    return true;
}

std::string decoded_header(std::string_view value, std::size_t& bad) {
    std::string out;
    std::size_t i = 0, raw_start = 0;
    Word word;
    while (i < value.size()) {
        if (!encoded_word_at(value, i, word)) {
            ++i;
            continue;
        }
        // The words that follow with blanks between them, in one charset, go as one.
        std::string bytes = word.bytes;
        std::string charset = word.charset;
        std::size_t end = word.end;
        std::vector<std::pair<std::string, std::string>> runs;  // charset, bytes
        for (;;) {
            std::size_t next = end;
            while (next < value.size() && (value[next] == ' ' || value[next] == '\t'))
                ++next;
            Word more;
            if (!encoded_word_at(value, next, more)) break;
            if (more.charset == charset) {
                bytes += more.bytes;
            } else {
                runs.emplace_back(charset, bytes);
                charset = more.charset;
                bytes = more.bytes;
            }
            end = more.end;
        }
        runs.emplace_back(charset, bytes);
        append_raw(value.substr(raw_start, i - raw_start), out, bad);
        std::string decoded;
        std::size_t decoded_bad = 0;
        bool known = true;
        for (const auto& [run_charset, run_bytes] : runs) {
            if (!to_utf8(run_bytes, run_charset, decoded, decoded_bad)) known = false;
        }
        if (known) {
            out += decoded;
            bad += decoded_bad;
        } else {
            append_raw(value.substr(i, end - i), out, bad);
        }
        i = end;
        raw_start = end;
    }
    append_raw(value.substr(raw_start), out, bad);
    return out;
}

}  // namespace platform::mail_text
