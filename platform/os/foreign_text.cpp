#include "platform/os/foreign_text.h"

#include <atomic>
#include <cstdint>

#include "platform/os/charset.h"
#include "platform/os/input_charset.h"
#include "platform/os/sjis.h"
#include "platform/os/sjis_utf8.h"

namespace platform::foreign_text {

namespace {

const std::string kUtf8 = "UTF-8";
const std::string kSjis = "CP932";

bool all_ascii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The Shift-JIS of one UTF-8 character (not ASCII): what iconv gives, the IBM extensions
// in their NEC-selected codes, else the form typed text takes; false when it has none.
bool char_to_sjis(std::string_view one, std::string& out) {
    const std::size_t start = out.size();
    if (charset::convert_prefix(one, kUtf8, kSjis, out) == one.size()) {
        charset::take_nec_selected(out.data() + start, out.size() - start);
        return true;
    }
    out.resize(start);
    return one != kReplacementUtf8 && typed_char_to_sjis(one, out);
}

// The length (2 or 3) and code of the character of the BMP that starts at text[i] in its
// two- or three-byte UTF-8 form; 0 for anything else.
std::size_t bmp_char_at(std::string_view text, std::size_t i, std::uint32_t& code) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto trail = [&](std::size_t k) {
        return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    };
    if (c >= 0xC2 && c <= 0xDF && trail(1)) {
        code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF && trail(1) && trail(2)) {
        code = (c & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
               (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        const bool overlong = code < 0x800, surrogate = code >= 0xD800 && code <= 0xDFFF;
        return overlong || surrogate ? 0 : 3;
    }
    return 0;
}

// A character's Shift-JIS is worked out once per process: iconv's calls, one a character,
// cost more than the rest of an import.  Each entry is 0 (not yet known), kNoForm, or
// kKnown with the length (0 to 2) in bits 16 up and the bytes below.  Threads that meet in
// an entry write the same value.
constexpr std::uint32_t kKnown = 1u << 20, kNoForm = 1u << 21;
std::atomic<std::uint32_t> bmp_forms[0x10000];

bool append_bmp_char(std::string_view one, std::uint32_t code, std::string& out) {
    std::uint32_t form = bmp_forms[code].load(std::memory_order_relaxed);
    if (form == 0) {
        const std::size_t start = out.size();
        if (!char_to_sjis(one, out)) {
            form = kNoForm;
        } else if (out.size() - start <= 2) {
            form = kKnown | static_cast<std::uint32_t>(out.size() - start) << 16;
            for (std::size_t k = start; k < out.size(); ++k)
                form |= static_cast<std::uint32_t>(static_cast<unsigned char>(out[k]))
                        << (k == start ? 8 : 0);
        } else {
            return true;  // a form of more bytes is not kept, only given
        }
        bmp_forms[code].store(form, std::memory_order_relaxed);
        return form != kNoForm;
    }
    if (form == kNoForm) return false;
    const std::uint32_t length = form >> 16 & 3;
    if (length >= 1) out += static_cast<char>(form >> 8 & 0xFF);
    if (length == 2) out += static_cast<char>(form & 0xFF);
    return true;
}

}  // namespace

std::string charset_named(std::string_view declared) {
    return charset::codeset_for(declared);
}

std::size_t utf8_char_length(std::string_view text) {
    if (text.empty()) return 1;
    // The lead byte gives the length; the bytes after one character are not part of it.
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 1;
    return n > 1 && text.size() >= n && charset::is_valid_utf8(text.substr(0, n)) ? n : 1;
}

std::string to_utf8(std::string_view text, const std::string& codeset, std::size_t& bad) {
    // ASCII bytes are ASCII characters only in these (in UTF-16LE "中" is the bytes "-N").
    const bool ascii_as_is = codeset == kUtf8 || codeset == kSjis || codeset == "EUC-JP-MS";
    if (ascii_as_is && all_ascii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    if (codeset == kUtf8) {
        if (charset::is_valid_utf8(text)) return std::string(text);
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t n = utf8_char_length(text.substr(i));
            if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80) {
                out += kReplacementUtf8;
                ++bad;
            } else {
                out.append(text.substr(i, n));
            }
            i += n;
        }
        return out;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        i += charset::convert_prefix(text.substr(i), codeset, kUtf8, out);
        if (i < text.size()) {
            out += kReplacementUtf8;
            ++bad;
            ++i;
        }
    }
    return out;
}

std::string utf8_to_sjis(std::string_view utf8, std::size_t& replaced) {
    if (all_ascii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::uint32_t code = 0;
        const std::size_t n = bmp_char_at(utf8, i, code);
        if (n != 0) {
            if (!append_bmp_char(utf8.substr(i, n), code, out)) {
                out += kGetaSjis;
                ++replaced;
            }
            i += n;
            continue;
        }
        // A character beyond the BMP, or bytes that are no UTF-8.
        const std::size_t length = utf8_char_length(utf8.substr(i));
        if (length == 1 || !char_to_sjis(utf8.substr(i, length), out)) {
            out += kGetaSjis;
            ++replaced;
        }
        i += length;
    }
    return out;
}

std::string sjis_to_utf8(std::string_view sjis, std::size_t& replaced) {
    if (all_ascii(sjis)) return std::string(sjis);
    std::string out(3 * sjis.size(), '\0');
    bool watched = false;
    out.resize(sjis_to_utf8_at(sjis, out.data(), replaced, AsciiSet(), watched));
    return out;
}

std::size_t sjis_to_utf8_at(std::string_view sjis, char* out, std::size_t& replaced, AsciiSet watch,
                            bool& watched) {
    namespace su = sjis_utf8;
    char* const start = out;
    const bool ascii_as_is = su::ascii_stays();
    std::size_t i = 0;
    while (i < sjis.size()) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (c < 0x80 && ascii_as_is) {
            if (watch.has(c)) watched = true;
            *out++ = static_cast<char>(c);
            ++i;
            continue;
        }
        std::uint32_t form = su::single_form(c);
        if (form != su::kNoForm) {
            if (watch.has(c) && form == su::ascii_form(c)) watched = true;
            out = su::put_form(form, out);
            ++i;
            continue;
        }
        // c starts a double-byte code, or none.
        if (i + 1 < sjis.size()) {
            form = su::pair_form(c, static_cast<unsigned char>(sjis[i + 1]));
            if (form != su::kNoForm) {
                out = su::put_form(form, out);
                i += 2;
                continue;
            }
        }
        // A double-byte code that has no character, or a byte that starts none.
        i += sjis::is_double_byte_at(sjis, i) ? 2 : 1;
        for (char g : kGetaUtf8)
            *out++ = g;
        ++replaced;
    }
    return static_cast<std::size_t>(out - start);
}

}  // namespace platform::foreign_text
