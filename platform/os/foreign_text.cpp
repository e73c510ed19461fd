#include "platform/os/foreign_text.h"

#include "platform/os/charset.h"
#include "platform/os/input_charset.h"
#include "platform/os/sjis.h"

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

}  // namespace

std::string charset_named(std::string_view declared) {
    return charset::codeset_for(declared);
}

std::size_t utf8_char_length(std::string_view text) {
    for (std::size_t n = 4; n >= 2; --n) {
        if (text.size() >= n && charset::is_valid_utf8(text.substr(0, n))) return n;
    }
    return 1;
}

std::string to_utf8(std::string_view text, const std::string& codeset, std::size_t& bad) {
    if (all_ascii(text) && codeset != "UTF-16" && codeset != "UTF-32") return std::string(text);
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
        const std::size_t start = out.size();
        i += charset::convert_prefix(utf8.substr(i), kUtf8, kSjis, out);
        // Lead bytes end at EFh here: the IBM extensions take their NEC-selected codes.
        charset::take_nec_selected(out.data() + start, out.size() - start);
        if (i >= utf8.size()) break;
        const std::size_t n = utf8_char_length(utf8.substr(i));
        const std::string_view one = utf8.substr(i, n);
        const bool is_char = n > 1 || static_cast<unsigned char>(one[0]) < 0x80;
        if (!is_char || one == kReplacementUtf8 || !typed_char_to_sjis(one, out)) {
            out += kGetaSjis;
            ++replaced;
        }
        i += n;
    }
    return out;
}

std::string sjis_to_utf8(std::string_view sjis, std::size_t& replaced) {
    if (all_ascii(sjis)) return std::string(sjis);
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2);
    std::size_t i = 0;
    while (i < sjis.size()) {
        i += charset::convert_prefix(sjis.substr(i), kSjis, kUtf8, out);
        if (i >= sjis.size()) break;
        // A double-byte code that has no character, or a byte that starts none.
        i += sjis::is_double_byte_at(sjis, i) ? 2 : 1;
        out += kGetaUtf8;
        ++replaced;
    }
    return out;
}

}  // namespace platform::foreign_text
