#include "zorbat/registration/input_encoding.h"

#include <cstdio>
#include <cstring>

#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"
#include "zorbat/base/messages.h"

namespace zorbat {

namespace {

// UTF-16 is told by this many bytes at the start.
constexpr std::size_t kUtf16Probe = 4096;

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

// The codeset of a UTF-16 file (utf16_codeset_of its first bytes).
std::string utf16_codeset(const std::string& path) {
    platform::FileSystem& fs = platform::file_system();
    const int handle = fs.open(path, platform::OpenMode::read);
    if (handle < 0) return "";
    char bytes[kUtf16Probe];
    const std::int64_t n = fs.read_at(handle, 0, bytes, sizeof bytes);
    fs.close(handle);
    return n > 0 ? utf16_codeset_of(std::string_view(bytes, static_cast<std::size_t>(n))) : "";
}

std::string formatted(const char* format, const std::string& a, const std::string& b,
                      const std::string& c) {
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), c.c_str());
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str(), c.c_str());
    return text;
}

}  // namespace

std::string utf16_codeset_of(std::string_view text) {
    text = text.substr(0, kUtf16Probe);
    const std::size_t n = text.size();
    if (n < 2) return "";
    const auto b0 = static_cast<unsigned char>(text[0]), b1 = static_cast<unsigned char>(text[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return "UTF-16";
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '\0') ++zeros[i % 2];
    }
    // Latin text has a zero at every second byte (no Shift-JIS or UTF-8 text holds one);
    // Japanese text has them in its line ends and separators at least.
    const std::size_t pairs = n / 2;
    if (zeros[1] * 4 >= pairs && zeros[0] * 10 <= zeros[1]) return "UTF-16LE";
    if (zeros[0] * 4 >= pairs && zeros[1] * 10 <= zeros[0]) return "UTF-16BE";
    return "";
}

int check_input_encoding(const std::string& path) {
    const std::string utf16 = utf16_codeset(path);
    if (!utf16.empty()) {
        const std::string command = formatted(kIconvUtf16Command, utf16, path, path);
        platform::err_printf(kMsgInputIsUtf16, path.c_str(), command.c_str());
        return -1;
    }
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
