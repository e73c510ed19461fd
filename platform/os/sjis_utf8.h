// The UTF-8 of each code page 932 code, asked of iconv once per process and kept in a table:
// iconv's calls, one a piece of text, cost more than the rest of a conversion.  The code page
// keeps no state, so a code converts alone as it does among others.  A byte that is a
// character alone has a single form; a lead byte has none, and its code is the pair with the
// byte after it.  Used by charset's and foreign_text's conversions to UTF-8.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace platform::sjis_utf8 {

// A form: 0 (not yet known), kNoForm, or kKnown with the length (1 to 3) in bits 24 and 25
// and the UTF-8 bytes below, the first in bits 0 to 7.
inline constexpr std::uint32_t kKnown = 1u << 26, kNoForm = 1u << 27;

extern std::atomic<std::uint32_t> single_forms[0x100];
extern std::atomic<std::uint32_t> pair_forms[0x10000];

// Asks iconv and keeps the answer in entry.
std::uint32_t first_form(std::atomic<std::uint32_t>& entry, std::string_view code);

inline std::uint32_t single_form(unsigned char c) {
    const std::uint32_t form = single_forms[c].load(std::memory_order_relaxed);
    if (form != 0) return form;
    const char code[1] = {static_cast<char>(c)};
    return first_form(single_forms[c], std::string_view(code, 1));
}

inline std::uint32_t pair_form(unsigned char lead, unsigned char trail) {
    std::atomic<std::uint32_t>& entry = pair_forms[lead << 8 | trail];
    const std::uint32_t form = entry.load(std::memory_order_relaxed);
    if (form != 0) return form;
    const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    return first_form(entry, std::string_view(code, 2));
}

// The form of byte c alone when it is ASCII that stays as it is.
inline constexpr std::uint32_t ascii_form(unsigned char c) {
    return kKnown | 1u << 24 | c;
}

// Whether iconv gives every ASCII byte as it is (code page 932 does), asked once.
bool ascii_stays();

// The bytes of a known form at out, which has room for three; what follows them.
inline char* put_form(std::uint32_t form, char* out) {
    // All three bytes go; the length says how many of them count.
    out[0] = static_cast<char>(form & 0xFF);
    out[1] = static_cast<char>(form >> 8 & 0xFF);
    out[2] = static_cast<char>(form >> 16 & 0xFF);
    return out + (form >> 24 & 3);
}

}  // namespace platform::sjis_utf8
