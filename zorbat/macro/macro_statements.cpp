#include "zorbat/macro/macro_statements.h"

#include <limits>

namespace zorbat {

namespace {

struct KeywordEntry {
    std::string_view name;
    Keyword keyword;
    bool takes_argument;
};

constexpr KeywordEntry kKeywords[] = {
    {"OFILE", Keyword::OFILE, true},    {"DO", Keyword::DO, true},
    {"ENDDO", Keyword::ENDDO, false},   {"IF", Keyword::IF, false},
    {"THEN", Keyword::THEN, false},     {"ENDIF", Keyword::ENDIF, false},
    {"SKIP", Keyword::SKIP, false},     {"EXIT", Keyword::EXIT, false},
    {"NAME", Keyword::NAME, true},      {"TEL", Keyword::TEL, true},
    {"FAX", Keyword::FAX, true},        {"NO", Keyword::NO, true},
    {"ADR1", Keyword::ADR1, true},      {"ADR2", Keyword::ADR2, true},
    {"ETC1", Keyword::ETC1, true},      {"ETC2", Keyword::ETC2, true},
    {"READ", Keyword::READ, true},      {"CNTCLR", Keyword::CNTCLR, false},
    {"CNTADD", Keyword::CNTADD, false}, {"COUNT", Keyword::COUNT, true},
    {"PASSWD", Keyword::PASSWD, true},
};

const KeywordEntry* identify(std::string_view rest) {
    for (const KeywordEntry& k : kKeywords) {
        if (rest.substr(0, k.name.size()) == k.name) return &k;
    }
    return nullptr;
}

constexpr std::string_view kHiddenPassword = "****";

}  // namespace

std::string_view keyword_name(Keyword keyword) {
    for (const KeywordEntry& k : kKeywords) {
        if (k.keyword == keyword) return k.name;
    }
    return "";
}

bool is_condition(Keyword keyword) {
    return (keyword >= Keyword::NAME && keyword <= Keyword::ETC2) || keyword == Keyword::COUNT ||
           keyword == Keyword::PASSWD;
}

MacroLine parse_macro_line(std::string text, std::size_t length) {
    MacroLine line;
    line.text = std::move(text);
    const std::string_view all(line.text);
    const std::string_view body =
        all.substr(0, all.size() - (!all.empty() && all.back() == '\n' ? 1 : 0));
    line.too_long = (length - (all.size() - body.size())) > kMacroLineLimit;
    if (!body.empty() && body[0] == '!') {
        line.kind = MacroLine::Kind::comment;
        return line;
    }
    if (body.find('%') == std::string_view::npos) {
        line.kind = MacroLine::Kind::text;
        line.has_dollar = body.find('$') != std::string_view::npos;
        return line;
    }
    line.kind = MacroLine::Kind::statement;
    std::size_t from = 0;
    for (std::size_t p = body.find('%', from); p != std::string_view::npos;
         p = body.find('%', from)) {
        Statement s;
        s.at = p;
        const KeywordEntry* k = identify(body.substr(p + 1));
        std::size_t after = p + 1;
        if (k != nullptr) {
            s.keyword = k->keyword;
            after += k->name.size();
        }
        s.end = after;
        if (k != nullptr && k->takes_argument && after < body.size() && body[after] == '(') {
            s.has_open = true;
            s.arg_begin = after + 1;
            const std::size_t close = body.find(')', after + 1);
            if (close != std::string_view::npos) {
                s.has_close = true;
                s.arg_length = close - s.arg_begin;
                s.end = close + 1;
            } else {
                // Unclosed: an error where it runs; where it is passed over, the statements
                // after the "(" still count.
                s.arg_length = body.size() - s.arg_begin;
                s.end = after + 1;
            }
        }
        line.statements.push_back(s);
        from = s.end;
    }
    return line;
}

std::string line_for_report(const MacroLine& line) {
    std::string shown = line.text;
    // From the last statement back, so that earlier positions stay where they are.
    for (auto s = line.statements.rbegin(); s != line.statements.rend(); ++s) {
        if (s->keyword != Keyword::PASSWD || !s->has_open || s->arg_length == 0) continue;
        shown.replace(s->arg_begin, s->arg_length, kHiddenPassword);
    }
    if (shown.empty() || shown.back() != '\n') shown += '\n';
    return shown;
}

namespace {

// Where the digits start after blanks and a sign; negative is set for "-".
std::size_t digits_start(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int decimal_modulo_256(std::string_view text) {
    bool negative = false;
    int value = 0;
    for (std::size_t i = digits_start(text, negative); i < text.size() && is_digit(text[i]); ++i) {
        value = (value * 10 + (text[i] - '0')) % 256;
    }
    return negative ? (256 - value) % 256 : value;
}

std::int64_t decimal_value(std::string_view text) {
    constexpr std::int64_t kCap = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    bool negative = false;
    std::int64_t value = 0;
    for (std::size_t i = digits_start(text, negative); i < text.size() && is_digit(text[i]); ++i) {
        if (value < kCap) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

Pattern condition_pattern(std::string_view argument) {
    Pattern p;
    p.text.reserve(argument.size());
    for (char c : argument) {
        if (c == '!') {
            p.negated = true;
        } else {
            p.text += c;
        }
    }
    return p;
}

}  // namespace zorbat
