// Header text of mail messages to UTF-8: encoded words of every kind Japanese mail carries,
// and raw bytes as older clients send them.
#include "platform/os/mail_text.h"

#include <gtest/gtest.h>

namespace {

namespace mt = platform::mail_text;

std::string u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

struct Case {
    const char* header;
    const char8_t* decoded;
};

TEST(MailText, EncodedWordsAreDecoded) {
    const Case cases[] = {
        // ISO-2022-JP in base64, as Japanese clients write names.
        {"=?ISO-2022-JP?B?GyRCTmtMWhsoQg==?= <suzuki@example.jp>", u8"鈴木 <suzuki@example.jp>"},
        // NEC's ① (row 13) among the kanji: Windows writes it, iconv's ISO-2022-JP refuses it.
        {"=?iso-2022-jp?B?GyRCLSE7M0VEGyhC?=", u8"①山田"},
        // UTF-8 in base64 and quoted-printable, the charset in any case, a language after it.
        {"=?UTF-8?B?5bGx55SwIOWkqumDjg==?=", u8"山田 太郎"},
        {"=?utf-8?q?Yamada_=E5=A4=AA=E9=83=8E?=", u8"Yamada 太郎"},
        {"=?UTF-8*ja?B?5bGx55SwIOWkqumDjg==?=", u8"山田 太郎"},
        // A character cut between two words; the blanks between words go.
        {"=?UTF-8?B?5bGx5w==?= =?UTF-8?B?lLDlpKrpg44=?=", u8"山田太郎"},
        // Blanks between a word and plain text stay.
        {"Mr. =?UTF-8?B?5bGx55SwIOWkqumDjg==?= san", u8"Mr. 山田 太郎 san"},
        // Shift-JIS in a word, half-width katakana.
        {"=?Shift_JIS?B?vb3etw==?=", u8"ｽｽﾞｷ"},
        // An unknown charset, a broken word: left as they are.
        {"=?x-unknown?B?QUJD?= x", u8"=?x-unknown?B?QUJD?= x"},
        {"=?UTF-8?B?**?=", u8"=?UTF-8?B?**?="},
    };
    for (const Case& c : cases) {
        std::size_t bad = 0;
        EXPECT_EQ(mt::decoded_header(c.header, bad), u8s(c.decoded)) << c.header;
        EXPECT_EQ(bad, 0u) << c.header;
    }
}

TEST(MailText, RawBytesAreReadAsClientsSendThem) {
    std::size_t bad = 0;
    EXPECT_EQ(mt::decoded_header(u8s(u8"山田 太郎 <t@example.jp>"), bad),
              u8s(u8"山田 太郎 <t@example.jp>"));
    EXPECT_EQ(mt::decoded_header("\x1B$BNkLZ\x1B(B <s@example.jp>", bad),
              u8s(u8"鈴木 <s@example.jp>"));
    EXPECT_EQ(mt::decoded_header("\x97\xE9\x96\xD8", bad), u8s(u8"鈴木")) << "Shift-JIS";
    EXPECT_EQ(bad, 0u);
    // A byte that no charset reads is marked and counted.
    EXPECT_EQ(mt::decoded_header("a\xFF"
                                 "b",
                                 bad),
              u8s(u8"a\uFFFDb"));
    EXPECT_EQ(bad, 1u);
    // UTF-8 under a name that iconv takes in another spelling, with a sequence beyond
    // Unicode in it: what comes out is UTF-8 all the same (found by the fuzz target).
    const std::string decoded = mt::decoded_header("=?ut~f-8?q?x=F4=9A=87=9Ey?=", bad);
    EXPECT_EQ(decoded, u8s(u8"x\uFFFD\uFFFD\uFFFD\uFFFDy"));
}

TEST(MailText, CharsetsConvertToUtf8) {
    std::string out;
    std::size_t bad = 0;
    EXPECT_TRUE(mt::to_utf8("\xE9t\xE9", "ISO-8859-1", out, bad));
    EXPECT_EQ(out, "\xC3\xA9t\xC3\xA9");  // été
    out.clear();
    // Half-width katakana of ISO-2022-JP (ESC ( I), which Windows writes.
    EXPECT_TRUE(mt::to_utf8("\x1B(I=\x1B(B", "CP50221", out, bad));
    EXPECT_EQ(out, u8s(u8"ｽ"));
    EXPECT_FALSE(mt::to_utf8("x", "x-no-such-charset", out, bad));
    EXPECT_EQ(bad, 0u);
}

}  // namespace
