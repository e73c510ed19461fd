// The text of a mail message's header fields, to UTF-8: the encoded words of RFC 2047
// (=?charset?B?...?= in base64, =?charset?Q?...?= quoted-printable) in any charset iconv
// knows, and raw bytes as mail clients send them (UTF-8 as RFC 6532 allows, ISO-2022-JP
// and Shift-JIS as older Japanese clients do).
//
// ISO-2022-JP is read as its characters of JIS X 0208 and JIS X 0201 through code page 932,
// not through iconv's ISO-2022-JP, which refuses what Windows writes in it beyond the
// standard (the NEC specials of row 13: ①, ㈱, №; the IBM extensions of rows 89 to 92:
// 髙, 﨑): mail from Japanese clients is full of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::mail_text {

// Text in a charset a message names ("ISO-2022-JP", "utf-8", "Shift_JIS", "iso-8859-1" ...)
// to UTF-8; a byte that is no character of it becomes U+FFFD, counted in bad.  False (out
// untouched) when no conversion from the charset is known.
bool to_utf8(std::string_view text, std::string_view charset, std::string& out, std::size_t& bad);

// A header field's value, its lines already joined, with every encoded word decoded: the
// blanks between two encoded words go, as RFC 2047 says, and words of one charset next to
// each other are decoded together (some clients cut a character between two words).  An
// encoded word whose charset is unknown or whose encoding is broken stays as it is.  Bytes
// outside the words: UTF-8 when they are, else ISO-2022-JP when they hold its escape
// sequences, else Shift-JIS when they are; any other byte becomes U+FFFD (counted in bad).
std::string decoded_header(std::string_view value, std::size_t& bad);

}  // namespace platform::mail_text
