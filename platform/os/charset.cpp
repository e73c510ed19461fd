#include "platform/os/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/os/sjis.h"
#include "platform/os/sjis_utf8.h"

namespace platform::charset {

namespace {

int forced = -1;  // -1 follow the locale, 0 UTF-8, 1 Shift-JIS

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
    return text;
}

bool is_sjis_name(const std::string& name) {
    return name == "SHIFT_JIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS-31J" ||
           name == "SHIFT-JIS" || name == "MS932";
}

// The locale's codeset, read once.
const std::string& codeset_name() {
    static std::once_flag once;
    static std::string name;
    std::call_once(once, [] {
        std::setlocale(LC_CTYPE, "");
        name = upper(nl_langinfo(CODESET));
    });
    return name;
}

bool codeset_is_sjis() {
    return is_sjis_name(codeset_name());
}

// One descriptor per direction and codeset for the whole run (opening one loads the
// conversion tables), cd (iconv_t)-1 when iconv has no such conversion.  A descriptor
// keeps the state of the conversion under way: one thread at a time uses it, holding use.
struct Conversion {
    iconv_t cd;
    std::mutex use;
};

Conversion& descriptor(const char* to, const char* from) {
    // The conversions of a run come in long streaks of one kind: the last one is kept at hand.
    thread_local std::string last_to, last_from;
    thread_local Conversion* last = nullptr;
    if (last != nullptr && last_to == to && last_from == from) return *last;
    static std::mutex lock;
    // Never destroyed: the descriptors stay open (and reachable) to the very end.
    static auto* open = new std::map<std::string, Conversion, std::less<>>;
    std::lock_guard<std::mutex> hold(lock);
    std::string key = std::string(to) + '\n' + from;
    auto found = open->find(key);
    if (found == open->end()) {
        found = open->try_emplace(key).first;
        found->second.cd = iconv_open(to, from);
    }
    last_to = to;
    last_from = from;
    last = &found->second;
    return *last;
}

// Converts with iconv; an input sequence that does not convert is copied as it is, one
// byte at a time.  strict: return false instead.
bool convert(const char* to, const char* from, std::string_view in, std::string& out, bool strict) {
    Conversion& conversion = descriptor(to, from);
    iconv_t cd = conversion.cd;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (strict) return false;
        out.append(in);
        return true;
    }
    std::lock_guard<std::mutex> using_it(conversion.use);
    char buffer[1024];
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    bool ok = true;
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        std::size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (strict) {
                ok = false;
                break;
            }
            out += *src;  // EILSEQ or EINVAL: pass the byte through
            ++src;
            --left;
        }
    }
    if (ok) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        iconv(cd, nullptr, nullptr, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state for the next call
    return ok;
}

}  // namespace

bool locale_is_sjis() {
    return forced >= 0 ? forced == 1 : codeset_is_sjis();
}

void force_locale_sjis(bool sjis) {
    forced = sjis ? 1 : 0;
}

void follow_locale() {
    forced = -1;
}

std::string sjis_to_utf8(std::string_view sjis) {
    // Code by code through the table iconv fills (sjis_utf8.h); a byte that starts no
    // character passes as it is, as iconv's runs pass it.
    namespace su = sjis_utf8;
    std::string out(3 * sjis.size(), '\0');
    char* p = out.data();
    std::size_t i = 0;
    while (i < sjis.size()) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        std::uint32_t form = su::single_form(c);
        std::size_t used = 1;
        if (form == su::kNoForm && i + 1 < sjis.size()) {
            form = su::pair_form(c, static_cast<unsigned char>(sjis[i + 1]));
            used = 2;
        }
        if (form == su::kNoForm) {
            *p++ = static_cast<char>(c);
            ++i;
            continue;
        }
        p = su::put_form(form, p);
        i += used;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

std::string nec_selected_twin(std::string_view utf8_char) {
    static const std::map<std::string, std::string, std::less<>> twins = [] {
        std::map<std::string, std::string, std::less<>> table;
        for (unsigned lead : {0x81u, 0x87u, 0xEDu, 0xEEu}) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
                std::string utf8;
                if (convert("UTF-8", "CP932", code, utf8, true) && !utf8.empty()) {
                    table.emplace(std::move(utf8), code);
                }
            }
        }
        return table;
    }();
    const auto found = twins.find(utf8_char);
    return found == twins.end() ? std::string() : found->second;
}

namespace {

// A byte that takes the byte after it as its second one, as the text is read here.
bool takes_two(unsigned char c) {
    return sjis::is_lead_byte(c) || (c >= 0xF0 && c <= 0xFC);
}

}  // namespace

void take_nec_selected(char* text, std::size_t length) {
    // Lead bytes FAh-FCh are no characters to the rest of the system (and FAh 5Ch would hold
    // a path separator).  Most text has no such byte at all; where one stands, whether it starts a
    // character is told from the nearest byte before it that takes no second byte: the
    // one after such a byte always starts one.  The bytes are found by memchr, each from
    // where it was last looked for (a candidate needs a byte after it).
    if (length < 2) return;
    const std::size_t last = length - 1;
    std::size_t next[3];
    const auto find = [&](int k, std::size_t from) {
        const void* at = from < last ? std::memchr(text + from, 0xFA + k, last - from) : nullptr;
        next[k] =
            at == nullptr ? last : static_cast<std::size_t>(static_cast<const char*>(at) - text);
    };
    for (int k = 0; k < 3; ++k)
        find(k, 0);
    std::size_t known = 0;  // a character starts here
    for (;;) {
        const std::size_t p = std::min({next[0], next[1], next[2]});
        if (p >= last) break;
        std::size_t i = p;
        while (i > known && takes_two(static_cast<unsigned char>(text[i - 1])))
            --i;
        while (i < p)
            i += takes_two(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i != p) {
            known = p + 1;  // the second byte of the character before
        } else {
            // Those characters get their NEC-selected twins.
            std::string utf8_char;
            if (convert("UTF-8", "CP932", std::string_view(text + p, 2), utf8_char, true)) {
                const std::string twin = nec_selected_twin(utf8_char);
                if (twin.size() == 2) {
                    text[p] = twin[0];
                    text[p + 1] = twin[1];
                }
            }
            known = p + 2;
        }
        for (int k = 0; k < 3; ++k) {
            if (next[k] < known) find(k, known);
        }
    }
}

std::string utf8_to_sjis(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    convert("CP932", "UTF-8", utf8, out, false);
    take_nec_selected(out.data(), out.size());
    return out;
}

std::string codeset_for(std::string_view name) {
    const std::string n = upper(std::string(name));
    if (is_sjis_name(n)) return "CP932";
    if (n == "UTF8" || n == "UTF-8") return "UTF-8";
    // Plain EUC-JP lacks the NEC and IBM extensions that Shift-JIS texts use (①, 髙).
    const std::string iconv_name = n == "EUC-JP" || n == "EUCJP" || n == "UJIS" ? "EUC-JP-MS" : n;
    if (descriptor(iconv_name.c_str(), "CP932").cd == reinterpret_cast<iconv_t>(-1) ||
        descriptor("CP932", iconv_name.c_str()).cd == reinterpret_cast<iconv_t>(-1)) {
        return "";
    }
    return iconv_name;
}

const std::string& locale_codeset() {
    static const std::string codeset = [] {
        const std::string& name = codeset_name();
        // ASCII locales (C, POSIX) have no Japanese: UTF-8 is what their terminals show.
        if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII") {
            return std::string("UTF-8");
        }
        std::string found = codeset_for(name);
        return found.empty() ? std::string("UTF-8") : found;
    }();
    return codeset;
}

std::string sjis_to_codeset(std::string_view sjis, const std::string& codeset) {
    if (codeset == "CP932") return std::string(sjis);
    if (codeset == "UTF-8") return sjis_to_utf8(sjis);
    std::string out;
    convert(codeset.c_str(), "CP932", sjis, out, false);
    return out;
}

std::string codeset_to_sjis(std::string_view text, const std::string& codeset) {
    if (codeset == "CP932") return std::string(text);
    if (codeset == "UTF-8") return utf8_to_sjis(text);
    std::string out;
    convert("CP932", codeset.c_str(), text, out, false);
    return out;
}

const std::string& boundary_codeset() {
    static const std::string sjis = "CP932", utf8 = "UTF-8";
    if (forced >= 0) return forced == 1 ? sjis : utf8;
    return locale_codeset();
}

std::string sjis_to_locale(std::string_view sjis) {
    return sjis_to_codeset(sjis, boundary_codeset());
}

std::string locale_to_sjis(std::string_view text) {
    return codeset_to_sjis(text, boundary_codeset());
}

bool locale_text_converts(std::string_view text) {
    const std::string& codeset = boundary_codeset();
    if (codeset == "CP932") return true;
    std::string ignored;
    return convert("CP932", codeset.c_str(), text, ignored, true);
}

bool is_valid_sjis(std::string_view text) {
    std::string ignored;
    return convert("UTF-8", "CP932", text, ignored, true);
}

std::string shown_text(std::string_view outside) {
    std::string shown;
    shown.reserve(outside.size());
    const auto escaped = [&shown](unsigned char c) {
        constexpr char kDigits[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += kDigits[c >> 4];
        shown += kDigits[c & 0x0F];
    };
    std::size_t i = 0;
    while (i < outside.size()) {
        const auto c = static_cast<unsigned char>(outside[i]);
        if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
            shown += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = sjis::is_double_byte_at(outside, i) ? 2 : 1;
        const std::string_view character = outside.substr(i, length);
        if (c != 0x7F && c >= 0x80 && is_valid_sjis(character)) {
            shown += character;
        } else {
            for (char byte : character)
                escaped(static_cast<unsigned char>(byte));
        }
        i += length;
    }
    return shown;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII eight bytes at a time.
        while (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) != 0) break;
            i += 8;
        }
        if (i >= text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        // The three-byte form of the BMP outside the surrogates, as Japanese text is made of.
        if (c >= 0xE1 && c <= 0xEC && i + 2 < text.size()) {
            const auto t1 = static_cast<unsigned char>(text[i + 1]);
            const auto t2 = static_cast<unsigned char>(text[i + 2]);
            if ((t1 & 0xC0) == 0x80 && (t2 & 0xC0) == 0x80) {
                i += 3;
                continue;
            }
            return false;
        }
        int length = 0;
        std::uint32_t lowest = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            lowest = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            lowest = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size()) return false;
        std::uint32_t code = c & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) return false;
            code = code << 6 | (t & 0x3Fu);
        }
        // Overlong forms, UTF-16 surrogates and values beyond U+10FFFF are not UTF-8.
        if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

bool utf8_char_to_sjis(std::string_view utf8_char, std::string& out) {
    std::string converted;
    if (!convert("CP932", "UTF-8", utf8_char, converted, true) || converted.empty()) {
        return false;
    }
    out += converted;
    return true;
}

std::size_t convert_prefix(std::string_view text, const std::string& from, const std::string& to,
                           std::string& out) {
    Conversion& conversion = descriptor(to.c_str(), from.c_str());
    iconv_t cd = conversion.cd;
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    std::lock_guard<std::mutex> using_it(conversion.use);
    char buffer[4096];
    char* src = const_cast<char*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        std::size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &room);  // a stateful target's closing sequence
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return text.size() - left;
}

std::string SjisToLocaleStream::convert(std::string_view piece) {
    pending_.append(piece);
    // Hold back a lead byte that ends the piece: its trail byte is still to come.
    std::size_t ready = 0;
    while (ready < pending_.size()) {
        if (sjis::is_lead_byte(static_cast<unsigned char>(pending_[ready]))) {
            if (ready + 1 == pending_.size()) break;
            ready += sjis::is_trail_byte(static_cast<unsigned char>(pending_[ready + 1])) ? 2 : 1;
        } else {
            ++ready;
        }
    }
    std::string out = sjis_to_locale(std::string_view(pending_).substr(0, ready));
    pending_.erase(0, ready);
    return out;
}

std::string SjisToLocaleStream::finish() {
    std::string out = sjis_to_locale(pending_);
    pending_.clear();
    return out;
}

}  // namespace platform::charset
