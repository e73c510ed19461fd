// The jobs zorbat can run, one per start, with the option letters that select them and the
// titles of the start and end banners.
#pragma once

#include <cstdint>

namespace zorbat {

inline constexpr std::int16_t kModeOriginal = 0;  // bulk registration, tagged format
inline constexpr std::int16_t kModeCsv = 1;       // bulk registration, CSV
inline constexpr std::int16_t kModeReorganise = 2;
inline constexpr std::int16_t kModeCheck = 3;
inline constexpr std::int16_t kModeRecover = 4;
inline constexpr std::int16_t kModeForceRecover = 5;
inline constexpr std::int16_t kModeMacro = 6;
inline constexpr std::int16_t kModeEnvironment = 7;  // settings text to environment file

inline constexpr int kModeTitleSize = 36;

// The banner title of a mode (each ends in two blanks).
const char* mode_title(std::int16_t mode);

// The mode an option letter selects, or -1 for a letter that selects none.
std::int16_t mode_of_letter(char letter);

// Whether the mode's job writes the book, and so takes the book lock (db/book_lock.h).
bool mode_writes_book(std::int16_t mode);

}  // namespace zorbat
