#include "platform/testing/capture_console.h"

#include <algorithm>
#include <cstring>

namespace platform {

int CaptureConsole::line_input(char* buffer, int maximum, bool /*masked*/) {
    if (maximum <= 0) return 0;
    std::size_t end = input.find_first_of("\r\n");
    std::string line = input.substr(0, end);
    input.erase(0, end == std::string::npos ? input.size() : end + 1);
    std::size_t n = std::min<std::size_t>(line.size(), static_cast<std::size_t>(maximum - 1));
    std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace platform
