// Character conversion at the boundary: Shift-JIS (code page 932) inside, the locale's
// encoding outside.  A Shift-JIS locale gets the bytes as they are; a UTF-8 or plain ASCII
// locale (C, POSIX) gets UTF-8; any other codeset that iconv knows gets its own encoding
// (EUC-JP through EUC-JP-MS, which holds the NEC and IBM extensions).  Bytes that do not
// convert pass through unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::charset {

// True when the locale's codeset is a Shift-JIS one (no conversion at the boundary).
bool locale_is_sjis();
// Overrides the locale test (tests and tools that must produce a known encoding): the
// boundary then speaks Shift-JIS or UTF-8.  follow_locale takes the override back.
void force_locale_sjis(bool sjis);
void follow_locale();

// The iconv name of the locale's codeset as the boundary uses it: "CP932" (no
// conversion), "UTF-8", or another codeset that iconv converts CP932 to.
const std::string& locale_codeset();
// The iconv name for a codeset given by name ("sjis", "utf8", "EUC-JP" ...), or "" when
// iconv cannot convert between it and CP932.
std::string codeset_for(std::string_view name);
// Between CP932 and a codeset of codeset_for ("CP932": unchanged).
std::string sjis_to_codeset(std::string_view sjis, const std::string& codeset);
std::string codeset_to_sjis(std::string_view text, const std::string& codeset);

// The codeset the boundary speaks: the locale's (locale_codeset), or the one forced.
const std::string& boundary_codeset();

std::string sjis_to_locale(std::string_view sjis);
std::string locale_to_sjis(std::string_view text);
// Whether locale_to_sjis takes text whole: every character of it is one of the boundary's
// codeset that code page 932 holds (no byte passes through as it came).
bool locale_text_converts(std::string_view text);

// Converts text from one codeset of codeset_for (or "UTF-8") to another as far as it
// converts: appends the result to out and returns how many bytes of text it took, which is
// text.size() when all of it converted.  Conversion stops before a sequence that has no
// form in the target or is not a character of the source (an incomplete one at the end
// included).  The files of other systems (vCard, CSV) are read and written with it.
std::size_t convert_prefix(std::string_view text, const std::string& from, const std::string& to,
                           std::string& out);

// Always between CP932 and UTF-8, whatever the locale.
std::string sjis_to_utf8(std::string_view sjis);
// IBM extensions come out as their NEC-selected twins (see nec_selected_twin).
std::string utf8_to_sjis(std::string_view utf8);

// Code page 932 holds the IBM extensions (髙, 﨑, ⅰ ...) twice: at lead bytes FAh-FCh,
// which its Unicode table prefers, and as NEC's selection at EDh-EEh (a few symbols in 81h
// and 87h).  Lead bytes end at EFh in this system, so only that twin is a character here.
// The twin of a character, or "" when it has none.
std::string nec_selected_twin(std::string_view utf8_char);

// Bytes from outside (a name read from a file, a setting) made fit to stand in a message:
// every control byte but the line feed and the tab, and every byte that is no character of
// code page 932, is written as \xNN, so that the console shows text of its codeset and
// never takes a byte of a file for a command of its own.
std::string shown_text(std::string_view outside);

// Whether text is all characters of code page 932 / well-formed UTF-8 (ASCII is both).
bool is_valid_sjis(std::string_view text);
bool is_valid_utf8(std::string_view text);

// Shift-JIS text as Windows writes it, with the IBM extensions at lead bytes FAh-FCh:
// each of them becomes its NEC-selected twin, as typed text and arguments do (see
// utf8_to_sjis); every other byte stays.  In place, since a twin has two bytes as well.
void take_nec_selected(char* text, std::size_t length);

// One character's UTF-8 form to its CP932 bytes; false (out untouched) when the
// character has no CP932 form.
bool utf8_char_to_sjis(std::string_view utf8_char, std::string& out);

// Converts a byte stream that may arrive in pieces: a lead byte at the end of one piece
// waits for its trail byte in the next.
class SjisToLocaleStream {
  public:
    std::string convert(std::string_view piece);
    // What is still held back, converted as it stands.
    std::string finish();

  private:
    std::string pending_;
};

}  // namespace platform::charset
