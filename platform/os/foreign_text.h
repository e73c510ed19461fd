// Text in the files of other systems (vCard, CSV from phones and mail clients): UTF-8 or a
// charset the file declares, to the system's Shift-JIS and back.  Nothing is dropped
// unseen: a character with no Shift-JIS form becomes "〓" (the geta mark, as Japanese
// typesetting marks a missing character), a byte sequence that is no character of its
// charset becomes U+FFFD (and so "〓" in Shift-JIS), and the caller is told how many.
// Conversion is iconv's, with the system's choices of platform/os/charset.h and
// input_charset.h: IBM extensions in their NEC-selected codes, characters written in their
// JIS X 0208 form (U+301C WAVE DASH ...) taken as typed text takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::foreign_text {

// "〓" in Shift-JIS and in UTF-8.
inline constexpr std::string_view kGetaSjis = "\x81\xAC";
inline constexpr std::string_view kGetaUtf8 = "\xE3\x80\x93";
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// The codeset name for a charset that a file declares ("Shift_JIS", "utf-8", "ISO-8859-1",
// "EUC-JP" ...), as charset::codeset_for gives it: "UTF-8", "CP932" for every Shift-JIS
// name, another iconv name; "" when iconv cannot convert it.
std::string charset_named(std::string_view declared);

// Text in codeset (of charset_named) to UTF-8; each byte that is no character of it becomes
// U+FFFD, counted in bad.
std::string to_utf8(std::string_view text, const std::string& codeset, std::size_t& bad);

// UTF-8 to Shift-JIS; each character without a Shift-JIS form (U+FFFD included) and each
// byte that is not UTF-8 becomes "〓", counted in replaced.
std::string utf8_to_sjis(std::string_view utf8, std::size_t& replaced);

// Shift-JIS to UTF-8; each byte that is no character of code page 932 becomes "〓",
// counted in replaced.  Each code's UTF-8 is iconv's, asked once per process and kept in a
// table.
std::string sjis_to_utf8(std::string_view sjis, std::size_t& replaced);

// A few ASCII characters, which sjis_to_utf8_at looks out for.
class AsciiSet {
  public:
    constexpr AsciiSet() = default;
    constexpr explicit AsciiSet(std::string_view chars) {
        for (char c : chars)
            bits_[static_cast<unsigned char>(c) >> 6 & 1] |= std::uint64_t{1} << (c & 63);
    }
    constexpr bool has(unsigned char c) const {
        return c < 0x80 && (bits_[c >> 6] >> (c & 63) & 1) != 0;
    }

  private:
    std::uint64_t bits_[2] = {};
};

// The same as sjis_to_utf8 into out, which has room for 3 bytes for every byte of sjis:
// the number of bytes written.  watched is set when one of the characters of watch was
// among those written (a byte of a double-byte code is none).
std::size_t sjis_to_utf8_at(std::string_view sjis, char* out, std::size_t& replaced, AsciiSet watch,
                            bool& watched);

// The length of the UTF-8 character that starts text (1 for a byte that starts none).
std::size_t utf8_char_length(std::string_view text);

}  // namespace platform::foreign_text
