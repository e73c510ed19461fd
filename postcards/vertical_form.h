// The vertical form of a line of text, as a postcard sets it: one full-width character a
// cell, every cell upright (the typesetter turns what turns in vertical writing: the long
// vowel mark, dashes, brackets).
//
//   - ASCII and half-width katakana become their full-width forms (ｶﾞ is one cell, ガ);
//     a blank, half-width or full-width, is a blank cell, runs of them one cell, and the
//     line loses those at its ends;
//   - in an address, numbers become kanji numerals: one digit as it is (3 → 三, 0 → 〇),
//     two digits with 十 (10 → 十, 12 → 十二, 20 → 二十, 35 → 三十五; 05 → 〇五), three
//     or more digit by digit (123 → 一二三, 2024 → 二〇二四); a hyphen between numbers
//     (- － ‐ ― and ー between digits) becomes ―: １－２－３ → 一―二―三;
//   - a house number is never parted: a number with the numbers it is joined to by
//     hyphens, 丁目, 番地, 番, 号, 条 or の, and a unit after its last number, keep
//     together (二丁目二十七番十八号, 四〇七号);
//   - nor is a column begun with a closing bracket, a small kana, ー, 、 or 。, or ended
//     with an opening bracket.
// A byte that is no character becomes 〓.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor::postcards {

struct Cell {
    std::string text;  // one double-byte character; empty for a blank
    bool keep_with_next = false;
    bool blank() const { return text.empty(); }
};
using Cells = std::vector<Cell>;

enum class Numbers { as_written, kanji };

Cells vertical_cells(std::string_view sjis, Numbers numbers);

// The cells as one Shift-JIS string, a blank as a full-width blank.
std::string cells_text(const Cells& cells, std::size_t first, std::size_t count);

// Half-width katakana (and their sound marks) in their full-width forms; the rest as it is.
// For horizontal text, whose ASCII stays.
std::string full_width_kana(std::string_view sjis);

// Whether an address is in Latin letters: an ASCII letter and no character beyond ASCII.
bool is_latin(std::string_view sjis);

// text without the half-width and full-width blanks at its ends.
std::string_view trim_blanks(std::string_view sjis);

// Whether the bytes at i are a blank, and how many bytes it has (0: none).
std::size_t blank_at(std::string_view sjis, std::size_t i);

}  // namespace zor::postcards
