#include "platform/os/foreign_text.h"

#include <gtest/gtest.h>

#include <string>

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
        {u8s(u8"〓"), "〓", 0},                   // the mark itself is a character
        {"\xEF\xBF\xBD", "〓", 1},                // U+FFFD, a byte that was no character
        {"x\xC3", "x〓", 1},                      // a UTF-8 sequence cut short
        {u8s(u8"髙橋"), "\xEE\xE0橋", 0},         // IBM extension: the NEC-selected code
        {u8s(u8"\u301C"), "～", 0},               // WAVE DASH as macOS writes it
    };
    for (const Case& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(ft::utf8_to_sjis(c.utf8, replaced), c.sjis) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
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

}  // namespace
