#include "zorbat/input_encoding.h"

#include <cstring>

#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "platform/os/text_file.h"
#include "zorbat/messages.h"

namespace zorbat {

int check_input_encoding(const std::string& path) {
    platform::TextReader reader;
    if (!reader.open(path)) return 0;  // the open of the registration reports it
    long line_number = 0;
    long first_not_sjis = 0;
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
        if (!platform::charset::is_valid_utf8(line)) return 0;  // not UTF-8: read as ever
        if (first_not_sjis == 0 && !platform::charset::is_valid_sjis(line)) {
            first_not_sjis = line_number;
        }
    }
    if (first_not_sjis == 0) return 0;
    platform::err_printf(kMsgInputIsUtf8, path.c_str(), first_not_sjis, path.c_str(), path.c_str());
    return -1;
}

}  // namespace zorbat
