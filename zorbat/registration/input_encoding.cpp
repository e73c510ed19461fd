#include "zorbat/registration/input_encoding.h"

#include <cstdio>
#include <cstring>

#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "platform/os/text_file.h"
#include "zorbat/base/messages.h"

namespace zorbat {

namespace {

bool has_multibyte(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

// The iconv command that converts the file, its byte order mark cut off first.
std::string conversion_command(const std::string& path, bool byte_order_mark) {
    const char* format = byte_order_mark ? kIconvCommandBom : kIconvCommand;
    const int n = std::snprintf(nullptr, 0, format, path.c_str(), path.c_str());
    std::string command(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(command.data(), command.size() + 1, format, path.c_str(), path.c_str());
    return command;
}

}  // namespace

int check_input_encoding(const std::string& path) {
    platform::TextReader reader;
    if (!reader.open(path)) return 0;  // the open of the registration reports it
    long line_number = 0;
    long first_not_sjis = 0;
    long first_multibyte = 0;
    bool byte_order_mark = false;
    std::string line;
    char piece[4096];
    bool at_end = false;
    while (!at_end) {
        // A whole line, however long, so that no character is cut between two pieces.
        line.clear();
        while (true) {
            if (!reader.read_line(piece, sizeof piece)) {
                at_end = true;
                break;
            }
            std::size_t n = std::strlen(piece);
            line.append(piece, n);
            if (n > 0 && piece[n - 1] == '\n') break;
        }
        if (line.empty() && at_end) break;
        ++line_number;
        if (line_number == 1) byte_order_mark = line.starts_with("\xEF\xBB\xBF");
        if (!platform::charset::is_valid_utf8(line)) return 0;  // not UTF-8: read as ever
        if (first_not_sjis == 0 && !platform::charset::is_valid_sjis(line)) {
            first_not_sjis = line_number;
        }
        if (first_multibyte == 0 && has_multibyte(line)) first_multibyte = line_number;
    }
    const std::string command = conversion_command(path, byte_order_mark);
    if (first_not_sjis != 0) {
        platform::err_printf(kMsgInputIsUtf8, path.c_str(), first_not_sjis, command.c_str());
        return -1;
    }
    // Valid in both: read as Shift-JIS, as ever, but not silently.  Short Japanese in UTF-8
    // (佐藤, 東京都港区) is often valid Shift-JIS too, while real Shift-JIS text practically
    // never is valid UTF-8 once it holds a character of more than one byte: its lead and
    // trail bytes would have to fall into UTF-8's lead-and-continuation pattern throughout.
    if (first_multibyte != 0) {
        platform::err_printf(kMsgInputLooksUtf8, path.c_str(), first_multibyte, command.c_str());
    }
    return 0;
}

}  // namespace zorbat
