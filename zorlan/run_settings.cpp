#include "zorlan/run_settings.h"

#include <cstring>

namespace zorlan {

using namespace zor;

bool set_name(char* buffer, const char* text) {
    std::size_t n = std::strlen(text);
    if (n >= static_cast<std::size_t>(kNameBytes)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text, n + 1);
    return true;
}

}  // namespace zorlan
