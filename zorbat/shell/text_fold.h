// Texts as a query from the shell compares them, so that what a user types finds what the
// book holds however it was typed there: UTF-8 in, UTF-8 out.
//
//   - full-width letters, digits and signs are their ASCII selves (Ｙａｍａｄａ, ０３);
//   - half-width katakana are full-width (ﾔﾏﾀﾞ), a voiced mark joining the kana before it,
//     also a combining one (カ + U+3099, as macOS writes names);
//   - katakana are hiragana (ヤマダ and やまだ are one);
//   - ASCII letters are lower case;
//   - blanks (half-width, full-width, TABs) do not count: 山田太郎 finds 山田 太郎;
//   - the wave dashes 〜 and ～ are "~".
#pragma once

#include <string>
#include <string_view>

namespace zorbat {

std::string folded(std::string_view utf8);

// The digits of a text (folded first, so ０３ counts as 03), for telephone numbers.
std::string digits_of(std::string_view utf8);

// Whether a text reads as a telephone number: at least one digit, and besides the digits
// only the signs that numbers are written with ("-", "(", ")", "+", ".", blanks).
bool looks_like_number(std::string_view utf8);

}  // namespace zorbat
