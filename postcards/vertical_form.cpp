/*
 * Turns Shift-JIS text into the cells of a vertical line, one full-width character or blank to a
 * cell, and marks the cells that must stay in one column with the next. vertical_cells scans the
 * text once and gives each cell a kind; join_house_numbers then uses the kinds to hold numbers
 * together, and rules for brackets and punctuation add further marks. Positions always step by
 * whole characters, because the second byte of one character can look like the start of another.
 */
#include "postcards/vertical_form.h"

#include <array>

#include "platform/os/sjis.h"

namespace zor::postcards {

namespace {

// The full-width forms of ASCII 20h-7Eh, two bytes each.
constexpr char kFullAscii[] =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
    "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿"
    "‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～";
// Lookups go straight to byte 2 * (c - 20h), 66 for 'A', so one character missing or of another
// size would shift those after it.
static_assert(sizeof kFullAscii - 1 == 95 * 2);

// The full-width forms of the half-width katakana A1h-DFh.
constexpr char kFullKana[] =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(sizeof kFullKana - 1 == 63 * 2);

// Katakana that take the voiced mark (the voiced form is the next code) and the
// semi-voiced one (two codes on).
constexpr std::string_view kVoiceable = "カキクケコサシスセソタチツテトハヒフヘホ";
constexpr std::string_view kSemiVoiceable = "ハヒフヘホ";

constexpr char kKanjiDigits[] = "〇一二三四五六七八九";
constexpr std::string_view kTen = "十";
constexpr std::string_view kDash = "―";
// Set for a byte that has no full-width form, such as a control byte, so that it still fills a
// cell.
constexpr std::string_view kGeta = "〓";

// Units that join the numbers of a house number, longest first; の only between numbers.
constexpr std::array<std::string_view, 5> kUnits = {"丁目", "番地", "番", "号", "条"};
constexpr std::string_view kNo = "の";

// A cell with one of these is tied to the cell before it; one from kNoColumnEnd is tied to the
// cell after it.
constexpr std::string_view kNoColumnStart =
    "ーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎ」』）】〕〉》］｝、。，．・：；？！";
constexpr std::string_view kNoColumnEnd = "「『（【〔〈《［｛";

bool contains_char(std::string_view set, std::string_view ch) {
    // Steps by two so that a match cannot straddle two characters. The set must be all
    // double-byte; an empty or single-byte ch never matches.
    for (std::size_t i = 0; i + 1 < set.size(); i += 2) {
        if (set.substr(i, 2) == ch) return true;
    }
    return false;
}

// One character of the source: its bytes and what it is.
struct Char {
    std::string_view bytes;
    int digit = -1;  // 0-9 for a digit, half-width or full-width
};

Char char_at(std::string_view text, std::size_t i) {
    Char c;
    if (platform::sjis::is_double_byte_at(text, i)) {
        c.bytes = text.substr(i, 2);
        const unsigned lead = static_cast<unsigned char>(text[i]);
        const unsigned trail = static_cast<unsigned char>(text[i + 1]);
        // Full-width digits are 82h 4Fh to 82h 58h, so 82h 52h gives 3.
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x58)
            c.digit = static_cast<int>(trail - 0x4F);
        return c;
    }
    c.bytes = text.substr(i, 1);
    if (text[i] >= '0' && text[i] <= '9') c.digit = text[i] - '0';
    return c;
}

// The long vowel mark ー counts as well; vertical_cells asks only after a number or unit and needs
// a digit behind it, so the ー inside a word stays a kana.
bool is_hyphen(std::string_view ch) {
    return ch == "-" || ch == "－" || ch == "‐" || ch == "―" || ch == "ー";
}

std::string kanji_digit(int d) {
    return std::string(kKanjiDigits + 2 * d, 2);
}

// The kanji numeral of a number, one string a cell.
std::vector<std::string> kanji_number(const std::string& digits) {
    std::vector<std::string> out;
    const int first = digits[0] - '0', second = digits.size() == 2 ? digits[1] - '0' : 0;
    // Two digits are written with 十: 10 is 十, 12 is 十二, 25 is 二十五. Other lengths and a leading
    // zero go digit by digit: 105 is 一〇五, 05 is 〇五. digits must not be empty.
    if (digits.size() == 2 && first != 0) {
        if (first != 1) out.push_back(kanji_digit(first));
        out.emplace_back(kTen);
        if (second != 0) out.push_back(kanji_digit(second));
        return out;
    }
    for (char d : digits)
        out.push_back(kanji_digit(d - '0'));
    return out;
}

// What the cells of the line are, for the joining of house numbers.
enum class Kind { plain, blank, number, dash, unit, no };

// cells and kinds must stay the same length, since join_house_numbers reads both by one index; add
// appends to both.
struct Built {
    Cells cells;
    std::vector<Kind> kinds;
    void add(std::string text, Kind kind) {
        cells.push_back(Cell{std::move(text), false});
        kinds.push_back(kind);
    }
};

// The full-width form of the single byte at i (and of a sound mark after a kana), and how
// many bytes it took.
std::size_t full_width_at(std::string_view text, std::size_t i, std::string& out) {
    const unsigned c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c <= 0x7E) {
        out.assign(kFullAscii + 2 * (c - 0x20), 2);
        return 1;
    }
    if (c >= 0xA1 && c <= 0xDF) {
        out.assign(kFullKana + 2 * (c - 0xA1), 2);
        if (i + 1 < text.size()) {
            const unsigned mark = static_cast<unsigned char>(text[i + 1]);
            // The mark joins its kana in one cell, so half-width ｶ and ﾞ become ガ and take two
            // bytes. A mark that does not fit is left for the next call and gets a cell of its
            // own.
            if ((mark == 0xDE && contains_char(kVoiceable, out)) ||
                (mark == 0xDF && contains_char(kSemiVoiceable, out))) {
                out[1] =
                    static_cast<char>(static_cast<unsigned char>(out[1]) + (mark == 0xDE ? 1 : 2));
                return 2;
            }
            // ヴ does not follow ウ in the code table, so adding one to the code would give another
            // kana.
            if (mark == 0xDE && out == "ウ") {
                out = "ヴ";
                return 2;
            }
        }
        return 1;
    }
    out.assign(kGeta);
    return 1;
}

void join_house_numbers(Built& b) {
    const std::size_t n = b.cells.size();
    // Past the end counts as blank, which lets the second loop look two cells ahead.
    auto kind = [&](std::size_t i) { return i < n ? b.kinds[i] : Kind::blank; };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Kind here = kind(i), next = kind(i + 1);
        bool join = false;
        if (here == Kind::number) {
            // In 1丁目2番地3 every cell but the last is tied to the next, so the whole number moves to
            // a new column together.
            join = next == Kind::number || next == Kind::dash || next == Kind::unit ||
                   next == Kind::no;
        } else if (here == Kind::dash || here == Kind::no) {
            join = next == Kind::number;
        } else if (here == Kind::unit) {
            // Within a unit of two cells (丁目), and on to a number after it.
            join = next == Kind::number || next == Kind::no ||
                   (next == Kind::unit && b.cells[i].text == "丁") ||
                   (next == Kind::unit && b.cells[i].text == "番" && b.cells[i + 1].text == "地");
        }
        if (join) b.cells[i].keep_with_next = true;
    }
    // A の that no number follows is an ordinary character: the number before it stands alone.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // This also frees a unit before の: in 3番地の家 the tie from 地 to の is taken off, while 3の2
        // keeps both of its ties.
        if (kind(i + 1) == Kind::no && kind(i + 2) != Kind::number)
            b.cells[i].keep_with_next = false;
    }
}

}  // namespace

// i must be at the start of a character and no greater than the size; at the end the result is 0,
// which stops the loop in trim_blanks.
std::size_t blank_at(std::string_view sjis, std::size_t i) {
    if (i < sjis.size() && sjis[i] == ' ') return 1;
    if (sjis.substr(i, 2) == "　") return 2;
    return 0;
}

std::string_view trim_blanks(std::string_view sjis) {
    while (std::size_t b = blank_at(sjis, 0))
        sjis.remove_prefix(b);
    while (!sjis.empty()) {
        if (sjis.back() == ' ') {
            // 20h is never the second byte of a Shift-JIS character, so this test needs no look at
            // the byte before.
            sjis.remove_suffix(1);
        } else if (sjis.size() >= 2 && sjis.substr(sjis.size() - 2) == "　" &&
                   platform::sjis::cut_length(sjis, sjis.size() - 2) == sjis.size() - 2) {
            sjis.remove_suffix(2);
        } else {
            break;
        }
    }
    return sjis;
}

Cells vertical_cells(std::string_view sjis, Numbers numbers) {
    const std::string_view text = trim_blanks(sjis);
    Built b;
    std::size_t i = 0;
    bool after_number = false;
    while (i < text.size()) {
        if (std::size_t blank = blank_at(text, i)) {
            // A run of blanks of either width makes one blank cell; the test for empty guards the
            // call of back().
            if (b.kinds.empty() || b.kinds.back() != Kind::blank) b.add("", Kind::blank);
            i += blank;
            after_number = false;
            continue;
        }
        Char c = char_at(text, i);
        if (c.digit >= 0) {
            std::string digits;
            // Half-width and full-width digits may mix in one number. The whole run is gathered
            // first, because kanji_number depends on its length.
            while (i < text.size() && (c = char_at(text, i)).digit >= 0) {
                digits.push_back(static_cast<char>('0' + c.digit));
                i += c.bytes.size();
            }
            if (numbers == Numbers::kanji) {
                for (std::string& cell : kanji_number(digits))
                    b.add(std::move(cell), Kind::number);
            } else {
                // Outside kanji mode digits stay digits, and hyphens and units after them are
                // ordinary characters that do not tie.
                for (char d : digits)
                    b.add(std::string(kFullAscii + 2 * (d - 0x20), 2), Kind::number);
            }
            after_number = true;
            continue;
        }
        if (numbers == Numbers::kanji && after_number) {
            // A hyphen becomes a dash only with a digit right after it: 1-2 gives 一―二, but in 1-A
            // it stays a plain hyphen.
            if (is_hyphen(c.bytes) && i + c.bytes.size() < text.size() &&
                char_at(text, i + c.bytes.size()).digit >= 0) {
                b.add(std::string(kDash), Kind::dash);
                i += c.bytes.size();
                after_number = false;
                continue;
            }
            bool unit = false;
            for (std::string_view u : kUnits) {
                if (text.substr(i, u.size()) != u) continue;
                // One cell for each character, so 丁目 makes two unit cells, which
                // join_house_numbers ties together.
                for (std::size_t k = 0; k < u.size(); k += 2)
                    b.add(std::string(u.substr(k, 2)), Kind::unit);
                i += u.size();
                unit = true;
                break;
            }
            if (unit) continue;  // a number may follow: after_number stays
            if (text.substr(i, 2) == kNo) {
                // Marked before it is known whether a number follows; join_house_numbers settles
                // that later.
                b.add(std::string(kNo), Kind::no);
                i += 2;
                continue;
            }
        }
        // Units and の count only in a run begun by a number, so the 番 of a word stays plain.
        after_number = false;
        if (c.bytes.size() == 2) {
            b.add(std::string(c.bytes), Kind::plain);
            i += 2;
            continue;
        }
        std::string full;
        i += full_width_at(text, i, full);
        b.add(std::move(full), Kind::plain);
    }
    // Needs the finished line, since a tie depends on the kinds of the cells that follow.
    join_house_numbers(b);
    Cells& cells = b.cells;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0 && contains_char(kNoColumnStart, cells[k].text))
            cells[k - 1].keep_with_next = true;
        if (k + 1 < cells.size() && contains_char(kNoColumnEnd, cells[k].text))
            cells[k].keep_with_next = true;
    }
    // Comes last because the rules above may have tied a blank to a closing bracket after it; a
    // column may always end at a blank.
    for (Cell& cell : cells) {
        if (cell.blank()) cell.keep_with_next = false;
    }
    return cells;
}

std::string cells_text(const Cells& cells, std::size_t first, std::size_t count) {
    std::string out;
    // A count that runs past the last cell stops there, and blank cells come back as full-width
    // blanks.
    for (std::size_t k = first; k < first + count && k < cells.size(); ++k)
        out += cells[k].blank() ? std::string("　") : cells[k].text;
    return out;
}

std::string full_width_kana(std::string_view sjis) {
    std::string out;
    std::size_t i = 0;
    while (i < sjis.size()) {
        if (platform::sjis::is_double_byte_at(sjis, i)) {
            out.append(sjis.substr(i, 2));
            i += 2;
            continue;
        }
        const unsigned c = static_cast<unsigned char>(sjis[i]);
        if (c >= 0xA1 && c <= 0xDF) {
            std::string full;
            // May take two bytes, a kana and its sound mark, so i moves by what was used. ASCII is
            // kept as it is here, unlike in vertical_cells.
            i += full_width_at(sjis, i, full);
            out += full;
            continue;
        }
        if (c < 0x80) {
            out.push_back(sjis[i]);
        } else {
            out.append(kGeta);
        }
        ++i;
    }
    return out;
}

bool is_latin(std::string_view sjis) {
    bool letter = false;
    for (char ch : sjis) {
        const unsigned c = static_cast<unsigned char>(ch);
        if (c >= 0x80) return false;
        letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    // At least one letter is needed: "Smith 2" is Latin, while "123" and empty text are not.
    // Half-width kana fail above, being 80h or more.
    return letter;
}

}  // namespace zor::postcards
