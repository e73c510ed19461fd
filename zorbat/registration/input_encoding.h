// The check that bulk input is Shift-JIS before anything of it is stored.  Nearly every text
// file on Linux is UTF-8; read as Shift-JIS it would fill the book with garbage.  A file
// that is valid UTF-8 but not valid Shift-JIS is refused with the line where it stops being
// Shift-JIS and the iconv command that converts it.  A file that is valid in both and holds
// a multi-byte UTF-8 character is read as Shift-JIS, with a warning that names the first
// such line and gives the command.  A file that is valid Shift-JIS only, or neither, is read
// as it is.  A UTF-16 file (Excel's "Unicode text", PowerShell's output), with or without its
// byte order mark, would store as nothing at all (its every other byte is zero): it is
// refused with the iconv command that converts it.
#pragma once

#include <string>
#include <string_view>

namespace zorbat {

// 0 when the file may be registered; -1 (reported on standard error) when it is refused.
int check_input_encoding(const std::string& path);

// The codeset iconv reads the text in when it is UTF-16 (judged by its first bytes):
// "UTF-16" when it starts with its byte order mark, "UTF-16LE" or "UTF-16BE" when it has
// none but its zero bytes stand at every second place; "" for any other text.
std::string utf16_codeset_of(std::string_view text);

}  // namespace zorbat
