#include "zorbat/base/input_line.h"

#include <cstring>

#include "platform/os/charset.h"

namespace zorbat {

namespace {

// The same, with the length of what it read.
bool read_line_of(platform::TextReader& reader, char* line, int size, std::size_t& length) {
    if (!reader.read_line(line, static_cast<std::size_t>(size))) return false;
    length = std::strlen(line);
    if (length + 1 == static_cast<std::size_t>(size) && line[length - 1] != '\n') {
        char rest[256];
        while (reader.read_line(rest, sizeof rest)) {
            std::size_t n = std::strlen(rest);
            if (n > 0 && rest[n - 1] == '\n') break;
        }
    }
    return true;
}

}  // namespace

bool read_input_line(platform::TextReader& reader, char* line, int size) {
    std::size_t length = 0;
    return read_line_of(reader, line, size, length);
}

bool read_bulk_line(platform::TextReader& reader, char* line, int size) {
    std::size_t length = 0;
    if (!read_line_of(reader, line, size, length)) return false;
    platform::charset::take_nec_selected(line, length);
    return true;
}

}  // namespace zorbat
