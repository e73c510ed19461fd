#include "db/scramble.h"

#include <bit>
#include <cstring>
#include <string>

#include "platform/os/environment.h"

namespace zor {

namespace {

std::uint8_t constant = default_scramble_constant;

int digit_value(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

}  // namespace

void scramble(char* bytes, int length) {
    // Eight bytes at a time: from a multiple of 8, the next eight positions mod 256 are the
    // first one plus 0 to 7, never wrapping.
    constexpr std::uint64_t kEach = 0x0101010101010101u;
    constexpr std::uint64_t kSteps =
        std::endian::native == std::endian::little ? 0x0706050403020100u : 0x0001020304050607u;
    const std::uint64_t with_constant = kEach * constant;
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        word ^= (kSteps + kEach * static_cast<std::uint64_t>(i & 0xFF)) ^ with_constant;
        std::memcpy(bytes + i, &word, sizeof word);
    }
    for (; i < length; ++i) {
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ (i & 0xFF) ^ constant);
    }
}

std::uint8_t scramble_constant() {
    return constant;
}

std::uint8_t set_scramble_constant(std::uint8_t value) {
    std::uint8_t previous = constant;
    constant = value;
    return previous;
}

std::optional<std::uint8_t> parse_scramble_constant(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (char c : text) {
        int d = digit_value(c, base);
        if (d < 0) return std::nullopt;
        value = value * base + d;
        if (value > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

int load_scramble_setting() {
    std::optional<std::string> text = platform::environment().get(scramble_variable);
    if (!text || text->empty()) return 0;
    std::optional<std::uint8_t> value = parse_scramble_constant(*text);
    if (!value) return -1;
    set_scramble_constant(*value);
    return 0;
}

}  // namespace zor
