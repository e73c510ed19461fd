// The lines of a macro file and the statements of a statement line, as read: no state,
// so that the interpreter (macro_interpreter.h) only decides what each statement does.
//
// A line whose first character is "!" is a comment; any other line that holds a "%" is a
// statement line; every other line is a template line.  In a statement line every "%"
// starts a statement: the keyword is the first of the table that the text after the "%"
// begins with, and a keyword that takes an argument reads it from a "(" directly after
// it up to the next ")" on the line.  Scanning goes on after the statement, so a "%" in
// an argument belongs to the argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorbat {

// In the order the keywords are compared.
enum class Keyword : std::uint8_t {
    OFILE,
    DO,
    ENDDO,
    IF,
    THEN,
    ENDIF,
    SKIP,
    EXIT,
    NAME,
    TEL,
    FAX,
    NO,
    ADR1,
    ADR2,
    ETC1,
    ETC2,
    READ,
    CNTCLR,
    CNTADD,
    COUNT,
    PASSWD,
    unrecognised,
};

// The keyword's name, "" for unrecognised.
std::string_view keyword_name(Keyword keyword);
// True for the keywords that test something and set the condition (NAME ... ETC2, COUNT,
// PASSWD).
bool is_condition(Keyword keyword);

struct Statement {
    Keyword keyword = Keyword::unrecognised;
    std::size_t at = 0;          // the "%"
    bool has_open = false;       // a "(" directly after the keyword
    bool has_close = false;      // and its ")" on the line
    std::size_t arg_begin = 0;   // the argument, between the parentheses
    std::size_t arg_length = 0;  // (to the end of the line when there is no ")")
    std::size_t end = 0;         // where the scan goes on
};

inline constexpr std::size_t kMacroLineLimit = 255;  // characters, without the line end

struct MacroLine {
    enum class Kind : std::uint8_t { comment, statement, text };
    std::string text;  // as read, with its line end when it had one
    Kind kind = Kind::text;
    bool too_long = false;    // more than kMacroLineLimit characters
    bool has_dollar = false;  // a template line that may hold placeholders
    std::vector<Statement> statements;

    std::string_view argument(const Statement& s) const {
        return std::string_view(text).substr(s.arg_begin, s.arg_length);
    }
};

// Classifies the line and finds its statements.  length: the line's length before the cap
// at which it was kept (for the limit).
MacroLine parse_macro_line(std::string text, std::size_t length);

// The line as the error report shows it: every PASSWD argument hidden behind asterisks,
// and a line end.
std::string line_for_report(const MacroLine& line);

// The decimal value of a count or number argument, read as the C library's atoi reads
// (leading blanks, a sign, the digits up to the first other character; none: 0), here
// without overflow: modulo 256 for a loop count, saturated for a comparison.
int decimal_modulo_256(std::string_view text);
std::int64_t decimal_value(std::string_view text);

// A condition argument without its "!"s; negated when it held one.
struct Pattern {
    std::string text;
    bool negated = false;
};
Pattern condition_pattern(std::string_view argument);

}  // namespace zorbat
