#include "platform/os/charset.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "platform/os/input_charset.h"

namespace {

namespace cs = platform::charset;

TEST(Charset, ConvertsBothWaysThroughCodePage932) {
    // The literal is Shift-JIS; u8 literals stay UTF-8.
    const char8_t* utf8 = u8"住所録 ＣＳＶ ～ ①";
    std::string u(reinterpret_cast<const char*>(utf8));
    EXPECT_EQ(cs::sjis_to_utf8("住所録 ＣＳＶ ～ ①"), u);
    EXPECT_EQ(cs::utf8_to_sjis(u), "住所録 ＣＳＶ ～ ①");
    EXPECT_EQ(cs::sjis_to_utf8("\\~"), "\\~") << "5Ch and 7Eh stay ASCII";
}

TEST(Charset, BytesThatDoNotConvertPassThrough) {
    EXPECT_EQ(cs::sjis_to_utf8("a\x81 b"), "a\x81 b");
    EXPECT_EQ(cs::sjis_to_utf8("\xA0"), "\xA0");
    EXPECT_EQ(cs::sjis_to_utf8("x\x81"), "x\x81");
}

TEST(Charset, IbmExtensionsComeAsTheirNecSelectedTwins) {
    // 纊 is FAh 5Ch in the IBM block, whose 5Ch would read as a path separator.
    const std::string sjis = cs::utf8_to_sjis(reinterpret_cast<const char*>(u8"纊/髙橋"));
    EXPECT_EQ(sjis.substr(0, 3), "\xED\x40/");
    EXPECT_EQ(static_cast<unsigned char>(sjis[3]), 0xEE) << "髙 in the NEC selection";
    EXPECT_EQ(sjis.substr(5), "橋");
    EXPECT_EQ(cs::sjis_to_utf8(sjis), reinterpret_cast<const char*>(u8"纊/髙橋"));
}

// Shift-JIS from Windows: each IBM extension at FAh-FCh becomes the NEC-selected code
// that typing the character gives; a FAh that is a trail byte (瓏, E0h FAh) stays.
TEST(Charset, WindowsTextTakesTheNecSelectedCodes) {
    struct Code {
        const char* windows;
        const char* nec;
    };
    const Code codes[] = {
        {"\xFB\xFC", "\xEE\xE0"},  // 髙
        {"\xFA\xB1", "\xED\x95"},  // 﨑
        {"\xFA\x40", "\xEE\xEF"},  // ⅰ
        {"\xFA\x5C", "\xED\x40"},  // 纊, whose 5Ch is no separator then
        {"\xFA\x4A", "\x87\x54"},  // Ⅰ, NEC's own row 13
        {"\xFA\x54", "\x81\xCA"},  // ￢, a JIS symbol
    };
    for (const Code& c : codes) {
        std::string text = std::string("a") + c.windows + "\xE0\xFA" + c.windows + "b";
        cs::take_nec_selected(text.data(), text.size());
        EXPECT_EQ(text, std::string("a") + c.nec + "\xE0\xFA" + c.nec + "b") << c.windows;
        std::string typed;
        ASSERT_TRUE(platform::typed_char_to_sjis(cs::sjis_to_utf8(c.windows), typed));
        EXPECT_EQ(typed, c.nec) << "typed as the terminal sends it";
    }
    std::string cut = "x\xFB";  // a lead byte without its trail byte stays
    cs::take_nec_selected(cut.data(), cut.size());
    EXPECT_EQ(cut, "x\xFB");
}

// The reading of the text from its start, byte by byte: a lead byte (81h-9Fh, E0h-FCh)
// takes the byte after it, and FAh-FCh starting a character gets its twin.
std::string twins_read_from_the_start(std::string text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xFA && c <= 0xFC) {
            std::string one = text.substr(i, 2);
            cs::take_nec_selected(one.data(), one.size());
            text.replace(i, 2, one);
            ++i;
        } else if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xF9)) {
            ++i;
        }
    }
    return text;
}

// Runs of bytes of every kind, FAh-FCh starting characters and ending them among them.
TEST(Charset, NecSelectedTwinsWhereverTheBytesStand) {
    std::mt19937 rng(20270105);
    const unsigned char kinds[] = {0x20, 0x41, 0x5C, 0x81, 0x9F, 0xE0, 0xE9, 0xF0,
                                   0xFA, 0xFB, 0xFC, 0xFD, 0x40, 0xB1, 0x54};
    for (int round = 0; round < 20000; ++round) {
        std::string text(rng() % 40, ' ');
        for (char& c : text)
            c = static_cast<char>(kinds[rng() % std::size(kinds)]);
        std::string got = text;
        cs::take_nec_selected(got.data(), got.size());
        ASSERT_EQ(got, twins_read_from_the_start(text)) << testing::PrintToString(text);
    }
}

// Shift-JIS to UTF-8 as iconv's runs give it, a byte they stop at passed as it is.
std::string iconv_runs_to_utf8(std::string_view sjis) {
    std::string out;
    std::size_t i = 0;
    while (i < sjis.size()) {
        i += cs::convert_prefix(sjis.substr(i), "CP932", "UTF-8", out);
        if (i < sjis.size()) out += sjis[i++];
    }
    return out;
}

// Every byte and pair of bytes, inside text and at its end, and random runs of them.
TEST(Charset, ShiftJisToUtf8AsIconvsRunsGiveIt) {
    for (int b = 0; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        for (const std::string& text : {"\x8E\x52" + one + "a", "a" + one})
            ASSERT_EQ(cs::sjis_to_utf8(text), iconv_runs_to_utf8(text)) << b;
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string text = {'a', static_cast<char>(lead), static_cast<char>(trail), 'b'};
            ASSERT_EQ(cs::sjis_to_utf8(text), iconv_runs_to_utf8(text)) << lead << " " << trail;
        }
    }
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 16, ' ');
        for (char& c : text)
            c = static_cast<char>(rng() % 3 == 0 ? 0x20 + rng() % 0x60 : 0x80 + rng() % 0x80);
        ASSERT_EQ(cs::sjis_to_utf8(text), iconv_runs_to_utf8(text));
    }
}

TEST(Charset, OneCharacterFromTheTerminal) {
    std::string out;
    EXPECT_TRUE(cs::utf8_char_to_sjis(reinterpret_cast<const char*>(u8"氏"), out));
    EXPECT_EQ(out, "氏");
    EXPECT_FALSE(cs::utf8_char_to_sjis("\xF0\x9F\x98\x80", out)) << "an emoji has no CP932 form";
    EXPECT_EQ(out, "氏");
}

TEST(Charset, StreamHoldsALeadByteForItsTrail) {
    cs::force_locale_sjis(false);
    cs::SjisToLocaleStream stream;
    std::string s = "氏名";
    std::string out = stream.convert(s.substr(0, 3));
    out += stream.convert(s.substr(3));
    out += stream.finish();
    EXPECT_EQ(out, reinterpret_cast<const char*>(u8"氏名"));
}

}  // namespace

TEST(Charset, TellsShiftJisAndUtf8Apart) {
    // sjis -1: whatever code page 932 makes of the bytes (not the point of the case).
    struct Case {
        std::string text;
        int sjis;
        bool utf8;
    } cases[] = {
        {"plain ASCII\n", 1, true},
        {"住所録 ｱｲｳ ①", 1, false},  // the literal is Shift-JIS
        {reinterpret_cast<const char*>(u8"name:山田太郎"), 0, true},
        {"\x81", 0, false},               // a lead byte without its trail
        {"\x85\x40", 0, false},           // an unassigned code
        {"\xC0\xAF", -1, false},          // an overlong UTF-8 slash
        {"\xED\xA0\x80", -1, false},      // a UTF-16 surrogate in UTF-8 form
        {"\xF4\x90\x80\x80", -1, false},  // beyond U+10FFFF
        {"\xE3\x81", -1, false},          // a UTF-8 character cut short
        {"\xE5\x82"
         "a\xE5\x82\x99",
         -1, false},  // cut short by the next character
    };
    for (const Case& c : cases) {
        if (c.sjis >= 0) {
            EXPECT_EQ(cs::is_valid_sjis(c.text), c.sjis == 1) << c.text;
        }
        EXPECT_EQ(cs::is_valid_utf8(c.text), c.utf8) << c.text;
    }
}
