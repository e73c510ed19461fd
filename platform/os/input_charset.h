// Text that the terminal's input method sends, one character at a time, to the CP932 bytes
// the system works in.  Code page 932 first; a character that some input methods send in
// its JIS X 0208 form rather than the Microsoft one (U+301C WAVE DASH for 8160h, U+2016,
// U+2212, U+00A2 ...) is taken through the iconv SHIFT_JIS table (or EUC-JP where that is
// missing), double-byte results only.  The IBM extensions (髙, 﨑, ⅰ ...), which code page
// 932's table puts at lead bytes FAh-FCh, are taken in their NEC-selected form (EDh-EEh):
// lead bytes end at EFh here.  A character with no form in either is refused.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends the bytes to out and returns true; false (out untouched) when refused.
bool typed_char_to_sjis(std::string_view utf8_char, std::string& out);

}  // namespace platform
