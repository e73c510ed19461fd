#include "screen/line_input.h"

#include <cstring>

#include "platform/os/console.h"
#include "platform/os/secrets.h"

namespace zor {

namespace {
// DOS function 0Ah: byte 0 the maximum, byte 1 the count typed, then the text and RETURN.
constexpr int kDosLineBuffer = 128;
}  // namespace

int read_line(char* destination, int maximum, bool masked) {
    char dos[kDosLineBuffer];
    std::memset(dos, 0, sizeof dos);
    if (maximum > kDosLineBuffer - 2) maximum = kDosLineBuffer - 2;
    if (maximum < 1) maximum = 1;
    dos[0] = static_cast<char>(maximum);
    int count = platform::console().line_input(dos + 2, maximum, masked);
    if (count < 0) count = 0;
    if (count > maximum - 1) count = maximum - 1;
    dos[1] = static_cast<char>(count);
    std::memcpy(destination, dos + 2, static_cast<std::size_t>(count));
    destination[count] = '\0';
    // A masked line is a password: no copy of it stays behind on the stack.
    if (masked) platform::wipe(dos, sizeof dos);
    return 0;
}

}  // namespace zor
