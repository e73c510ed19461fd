#include "zorbat/shell/text_fold.h"

#include <cstdint>
#include <vector>

namespace zorbat {

namespace {

// A code point that stands for a byte which starts no UTF-8 character: kept as it is.
constexpr char32_t kRawByte = 0x110000;

struct Decoded {
    char32_t code;
    unsigned char raw;  // the byte, for kRawByte
};

std::vector<Decoded> code_points(std::string_view text) {
    std::vector<Decoded> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t n = b < 0x80             ? 1
                        : (b & 0xE0) == 0xC0 ? 2
                        : (b & 0xF0) == 0xE0 ? 3
                        : (b & 0xF8) == 0xF0 ? 4
                                             : 0;
        char32_t code = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        bool whole = n != 0 && i + n <= text.size();
        for (std::size_t k = 1; whole && k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) whole = false;
            code = code << 6 | (c & 0x3F);
        }
        if (!whole) {
            out.push_back({kRawByte, b});
            ++i;
            continue;
        }
        out.push_back({code, 0});
        i += n;
    }
    return out;
}

void append_utf8(std::string& out, Decoded d) {
    const char32_t c = d.code;
    if (c == kRawByte) {
        out += static_cast<char>(d.raw);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The half-width forms U+FF61 to U+FF9F as their full-width characters, in their order.
constexpr char16_t kHalfWidth[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
static_assert(sizeof kHalfWidth / sizeof kHalfWidth[0] == 0xFF9F - 0xFF61 + 1);

bool is_blank(char32_t c) {
    return c == 0x20 || c == 0x09 || c == 0x3000;
}

// Voiced (dakuten) and semi-voiced (handakuten) marks, spacing or combining.
int voicing(char32_t c) {
    if (c == 0x309B || c == 0x3099) return 1;
    if (c == 0x309C || c == 0x309A) return 2;
    return 0;
}

// One character as it compares, before voiced marks are joined.
char32_t fold_one(char32_t c) {
    if (c >= 0xFF61 && c <= 0xFF9F) c = kHalfWidth[c - 0xFF61];
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    if (c == 0x301C) c = '~';
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c >= 0x30A1 && c <= 0x30F6) c -= 0x60;  // katakana to hiragana
    if (c == 0x30FD || c == 0x30FE) c -= 0x60;  // ヽ ヾ
    return c;
}

// The hiragana with the mark joined, or 0 when the two do not join.
char32_t joined(char32_t kana, int mark) {
    const bool ka_to_chi = kana >= 0x304B && kana <= 0x3061 && (kana - 0x304B) % 2 == 0;
    const bool tsu_te_to = kana == 0x3064 || kana == 0x3066 || kana == 0x3068;
    const bool ha_row = kana >= 0x306F && kana <= 0x307B && (kana - 0x306F) % 3 == 0;
    if (mark == 1 && (ka_to_chi || tsu_te_to || ha_row)) return kana + 1;
    if (mark == 2 && ha_row) return kana + 2;
    if (mark == 1 && kana == 0x3046) return 0x3094;  // ゔ
    return 0;
}

}  // namespace

std::string folded(std::string_view utf8) {
    std::vector<Decoded> in = code_points(utf8);
    std::string out;
    out.reserve(utf8.size());
    Decoded held{0, 0};
    bool holding = false;
    for (Decoded d : in) {
        if (d.code != kRawByte) {
            if (is_blank(d.code)) continue;
            d.code = fold_one(d.code);
            if (holding) {
                const char32_t j = joined(held.code, voicing(d.code));
                if (j != 0) {
                    held.code = j;
                    append_utf8(out, held);
                    holding = false;
                    continue;
                }
            }
        }
        if (holding) append_utf8(out, held);
        held = d;
        holding = true;
    }
    if (holding) append_utf8(out, held);
    return out;
}

std::string digits_of(std::string_view utf8) {
    std::string digits;
    for (char c : folded(utf8)) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

bool looks_like_number(std::string_view utf8) {
    bool digit = false;
    for (char c : folded(utf8)) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '-' && c != '(' && c != ')' && c != '+' && c != '.') {
            return false;
        }
    }
    return digit;
}

}  // namespace zorbat
