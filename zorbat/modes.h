// The jobs zorbat can run, one per start, with the option letters that select them and the
// titles of the start and end banners.
#pragma once

#include <cstdint>

namespace zor {

inline constexpr std::int16_t mode_original = 0;  // bulk registration, tagged format
inline constexpr std::int16_t mode_csv = 1;       // bulk registration, CSV
inline constexpr std::int16_t mode_reorganise = 2;
inline constexpr std::int16_t mode_check = 3;
inline constexpr std::int16_t mode_recover = 4;
inline constexpr std::int16_t mode_force_recover = 5;
inline constexpr std::int16_t mode_macro = 6;
inline constexpr std::int16_t mode_environment = 7;  // settings text to environment file

inline constexpr int mode_title_size = 36;

// The banner title of a mode (each ends in two blanks).
const char* mode_title(std::int16_t mode);

// The mode an option letter selects, or -1 for a letter that selects none.
std::int16_t mode_of_letter(char letter);

}  // namespace zor
