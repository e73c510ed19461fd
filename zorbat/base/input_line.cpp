#include "zorbat/base/input_line.h"

#include <cstring>

#include "platform/os/charset.h"

namespace zorbat {

bool read_input_line(platform::TextReader& reader, char* line, int size) {
    if (!reader.read_line(line, static_cast<std::size_t>(size))) return false;
    std::size_t length = std::strlen(line);
    if (length + 1 == static_cast<std::size_t>(size) && line[length - 1] != '\n') {
        char rest[256];
        while (reader.read_line(rest, sizeof rest)) {
            std::size_t n = std::strlen(rest);
            if (n > 0 && rest[n - 1] == '\n') break;
        }
    }
    return true;
}

bool read_bulk_line(platform::TextReader& reader, char* line, int size) {
    if (!read_input_line(reader, line, size)) return false;
    platform::charset::take_nec_selected(line, std::strlen(line));
    return true;
}

}  // namespace zorbat
