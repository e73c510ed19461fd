#include "platform/os/foreign_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/os/charset.h"
#include "platform/os/input_charset.h"
#include "platform/os/sjis.h"

namespace {

namespace ft = platform::foreign_text;

std::string u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(ForeignText, CharsetNamesAsFilesDeclareThem) {
    EXPECT_EQ(ft::charset_named("Shift_JIS"), "CP932");
    EXPECT_EQ(ft::charset_named("SJIS"), "CP932");
    EXPECT_EQ(ft::charset_named("utf-8"), "UTF-8");
    EXPECT_EQ(ft::charset_named("EUC-JP"), "EUC-JP-MS");
    EXPECT_EQ(ft::charset_named("ISO-8859-1"), "ISO-8859-1");
    EXPECT_EQ(ft::charset_named("NO-SUCH-CHARSET"), "");
}

TEST(ForeignText, DeclaredCharsetsToUtf8) {
    std::size_t bad = 0;
    EXPECT_EQ(ft::to_utf8("\x8E\x52\x93\x63", "CP932", bad), u8s(u8"山田"));
    EXPECT_EQ(ft::to_utf8("Jos\xE9", "ISO-8859-1", bad), std::string("Jos\xC3\xA9"));
    EXPECT_EQ(ft::to_utf8("\xBB\xB3\xC5\xC4", "EUC-JP-MS", bad), u8s(u8"山田"));
    EXPECT_EQ(bad, 0u);
    // A byte that is no character of its charset is U+FFFD, counted.
    EXPECT_EQ(ft::to_utf8("a\x81", "CP932", bad), "a\xEF\xBF\xBD");
    EXPECT_EQ(ft::to_utf8("a\xFF"
                          "b",
                          "UTF-8", bad),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(bad, 2u);
}

TEST(ForeignText, CharactersWithoutAShiftJisFormBecomeGeta) {
    struct Case {
        std::string utf8;
        std::string sjis;
        std::size_t replaced;
    } cases[] = {
        {u8s(u8"山田 太郎"), "山田 太郎", 0},
        {"plain ascii", "plain ascii", 0},
        {u8s(u8"ｶﾀｶﾅ"), "ｶﾀｶﾅ", 0},  // half-width: one byte each
        {"a\xF0\x9F\x98\x80"
         "b",
         "a〓b", 1},                              // U+1F600, outside the BMP
        {"\xED\x95\x9C\xEA\xB5\xAD", "〓〓", 2},  // Hangul
        {"Jos\xC3\xA9 Luis", "Jos〓 Luis", 1},    // what follows a mark is kept
        {"\xED\x95\x9C"
         "ab",
         "〓ab", 1},
        {u8s(u8"〓"), "〓", 0},            // the mark itself is a character
        {"\xEF\xBF\xBD", "〓", 1},         // U+FFFD, a byte that was no character
        {"x\xC3", "x〓", 1},               // a UTF-8 sequence cut short
        {u8s(u8"髙橋"), "\xEE\xE0橋", 0},  // IBM extension: the NEC-selected code
        {u8s(u8"\u301C"), "～", 0},        // WAVE DASH as macOS writes it
    };
    for (const Case& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(ft::utf8_to_sjis(c.utf8, replaced), c.sjis) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
    }
}

// The conversion without a table: iconv over runs of text, a character it stops at given
// its typed form or the mark.
std::string plain_utf8_to_sjis(std::string_view utf8, std::size_t& replaced) {
    const std::string utf8_name = "UTF-8", sjis_name = "CP932";
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = out.size();
        i += platform::charset::convert_prefix(utf8.substr(i), utf8_name, sjis_name, out);
        platform::charset::take_nec_selected(out.data() + start, out.size() - start);
        if (i >= utf8.size()) break;
        const std::size_t n = ft::utf8_char_length(utf8.substr(i));
        const std::string_view one = utf8.substr(i, n);
        const bool is_char = n > 1 || static_cast<unsigned char>(one[0]) < 0x80;
        if (!is_char || one == ft::kReplacementUtf8 || !platform::typed_char_to_sjis(one, out)) {
            out += ft::kGetaSjis;
            ++replaced;
        }
        i += n;
    }
    return out;
}

std::string utf8_of(std::uint32_t code) {
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | code >> 6);
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        s += static_cast<char>(0xE0 | code >> 12);
        s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | code >> 18);
        s += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
}

// Every character of the BMP, twice (the second time from what the first one learnt), and
// random mixes of characters and stray bytes, as iconv's runs convert them.
TEST(ForeignText, EveryCharacterConvertsAsIconvsRunsDo) {
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t code = 1; code < 0x10000; ++code) {
            if (code >= 0xD800 && code <= 0xDFFF) continue;
            const std::string text = u8s(u8"あ") + utf8_of(code) + "a";
            std::size_t replaced = 0, plain_replaced = 0;
            ASSERT_EQ(ft::utf8_to_sjis(text, replaced), plain_utf8_to_sjis(text, plain_replaced))
                << std::hex << code;
            ASSERT_EQ(replaced, plain_replaced) << std::hex << code;
        }
    }
    std::mt19937 rng(20261221);
    const std::string strays[] = {"\x80",     "\xC3",
                                  "\xE3\x80", "\xED\xA0\x80",
                                  "\xC0\xAF", "\xF4\x90\x80\x80",
                                  "\xFF",     u8s(u8"\U0001F600")};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) {
            const unsigned pick = rng() % 10;
            if (pick == 0) {
                text += strays[rng() % std::size(strays)];
            } else if (pick < 3) {
                text += static_cast<char>(0x20 + rng() % 0x5F);
            } else {
                std::uint32_t code = 0x80 + rng() % (0x10000 - 0x80);
                if (code >= 0xD800 && code <= 0xDFFF) code = 0x3042;
                text += utf8_of(code);
            }
        }
        std::size_t replaced = 0, plain_replaced = 0;
        ASSERT_EQ(ft::utf8_to_sjis(text, replaced), plain_utf8_to_sjis(text, plain_replaced));
        ASSERT_EQ(replaced, plain_replaced);
    }
}

TEST(ForeignText, ShiftJisBytesThatAreNoCharacterBecomeGeta) {
    std::size_t replaced = 0;
    EXPECT_EQ(ft::sjis_to_utf8("山田 ①", replaced), u8s(u8"山田 ①"));
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(ft::sjis_to_utf8("a\x81", replaced), "a" + std::string(ft::kGetaUtf8));
    EXPECT_EQ(ft::sjis_to_utf8("\xFD"
                               "b",
                               replaced),
              std::string(ft::kGetaUtf8) + "b");
    EXPECT_EQ(replaced, 2u);
}

// The other way without a table: iconv over runs of Shift-JIS, a code it stops at the mark.
std::string plain_sjis_to_utf8(std::string_view sjis, std::size_t& replaced) {
    std::string out;
    std::size_t i = 0;
    while (i < sjis.size()) {
        i += platform::charset::convert_prefix(sjis.substr(i), "CP932", "UTF-8", out);
        if (i >= sjis.size()) break;
        i += platform::sjis::is_double_byte_at(sjis, i) ? 2 : 1;
        out += ft::kGetaUtf8;
        ++replaced;
    }
    return out;
}

// Every byte and every pair of bytes, twice (the second time from the table), inside text
// and at its end, and random runs of them, as iconv's runs convert them.
TEST(ForeignText, EveryShiftJisCodeConvertsAsIconvsRunsDo) {
    const auto same = [](const std::string& text) {
        std::size_t replaced = 0, plain_replaced = 0;
        EXPECT_EQ(ft::sjis_to_utf8(text, replaced), plain_sjis_to_utf8(text, plain_replaced))
            << testing::PrintToString(text);
        EXPECT_EQ(replaced, plain_replaced) << testing::PrintToString(text);
        return !testing::Test::HasFailure();
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int b = 0; b < 0x100; ++b) {
            const std::string one(1, static_cast<char>(b));
            ASSERT_TRUE(same("\x8E\x52" + one + "a") && same("a" + one));
        }
        for (int lead = 0x80; lead < 0x100; ++lead) {
            for (int trail = 0; trail < 0x100; ++trail) {
                const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
                ASSERT_TRUE(same("a" + pair + "\x8E\x52"));
            }
        }
    }
    std::mt19937 rng(20270105);
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 16, ' ');
        for (char& c : text)
            c = static_cast<char>(rng() % 3 == 0 ? 0x20 + rng() % 0x60 : 0x80 + rng() % 0x80);
        ASSERT_TRUE(same(text));
    }
}

TEST(ForeignText, AConversionInPlaceTellsWhetherAWatchedCharacterCame) {
    const ft::AsciiSet watch("\\,;");
    struct Case {
        std::string sjis;
        bool watched;
    } cases[] = {
        {"a,b", true},
        {"\x95\x5C", false},  // 表: its trail byte is 5Ch, no backslash
        {"\x95\x5C\\", true},
        {"\x81;", true},      // a lead byte with no trail byte after it, then a semicolon
        {"\x83\x5C", false},  // ソ
        {"03-1234", false},
    };
    for (const Case& c : cases) {
        std::string out(3 * c.sjis.size(), '\0');
        std::size_t replaced = 0, plain_replaced = 0;
        bool watched = false;
        out.resize(ft::sjis_to_utf8_at(c.sjis, out.data(), replaced, watch, watched));
        EXPECT_EQ(out, plain_sjis_to_utf8(c.sjis, plain_replaced)) << c.sjis;
        EXPECT_EQ(watched, c.watched) << c.sjis;
    }
}

}  // namespace
