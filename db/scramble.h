// The symmetric byte scrambling of stored keys, records and passwords, and the setting
// that chooses its constant.
//
// Byte i of a span becomes its value XOR (i mod 256) XOR the scramble constant, so the
// same call scrambles and unscrambles.  The constant is one byte, the same in every program
// that opens a book; ZOR_SCRAMBLE (read once at start) replaces the built-in default.
// Scrambling hides text from a casual look at the files; it is not encryption.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zor {

inline constexpr std::uint8_t default_scramble_constant = 0x55;
// The environment variable that gives another constant: 0-255, decimal or 0x hex.
inline constexpr const char* scramble_variable = "ZOR_SCRAMBLE";
// What a program says before it stops on an invalid ZOR_SCRAMBLE.
inline constexpr const char* scramble_setting_message =
    "ZOR_SCRAMBLE must be a number from 0 to 255 (decimal, or hex after 0x)\n";

void scramble(char* bytes, int length);

std::uint8_t scramble_constant();
// Makes value the constant for every later scramble; returns the previous one.
std::uint8_t set_scramble_constant(std::uint8_t value);

// The constant written as "0".."255" or "0x0".."0xFF" (either case); nullopt otherwise.
std::optional<std::uint8_t> parse_scramble_constant(std::string_view text);

// Called by each program at start: reads ZOR_SCRAMBLE through platform::environment() and
// makes it the constant.  Unset or empty leaves the default.  Returns 0, or -1 when the
// value is not a constant (the constant is then left alone, and the program should stop:
// a book written with another constant would read as garbage).
int load_scramble_setting();

}  // namespace zor
