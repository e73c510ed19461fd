// Whether a book was written with the scramble constant in force.  A book read with another
// constant reads as garbage and is written back as garbage, so every program asks this when
// it opens a book, before it reads or writes an entry.
//
// The evidence: every address record starts as 384 spaces and its two reserved spans (bytes
// 312-336 and 338-382) stay spaces, so in a stored record byte i of them is
// 0x20 XOR i XOR the constant.  The first record slot (from slot 2 on) whose 70 reserved
// bytes all give one same constant tells the book's constant; slots that do not (a gap, a
// damaged slot) tell nothing.  A book without such a slot (empty, new) agrees with any
// constant.
#pragma once

#include <cstdint>

namespace platform {
class FileSystem;
}

namespace zor {

struct ScrambleCheck {
    bool agrees = true;              // the book's constant is the one in force, or unknown
    std::uint8_t book_constant = 0;  // when it does not agree: the constant the book has
};

// What a program says before it stops on a book of another constant: the base name, the
// book's constant, the constant in force, the book's constant again.
inline constexpr const char* scramble_mismatch_message =
    "%s.REC はスクランブル定数 %u で書かれていて、今の定数 %u では読めません。"
    "ZOR_SCRAMBLE=%u を指定して下さい。\n";

// address_base: the address database's base name (data directory + "ADDRESS").
ScrambleCheck check_book_scramble(platform::FileSystem& fs, const char* address_base);

}  // namespace zor
