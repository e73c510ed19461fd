// The stream console's treatment of escape sequences, carriage returns and encodings.
#include "platform/os/console_filter.h"

#include <gtest/gtest.h>

#include "platform/os/charset.h"

namespace {

using platform::ConsoleFilter;

std::string through(bool terminal, std::string_view text,
                    ConsoleFilter::Encoding encoding = ConsoleFilter::Encoding::sjis) {
    ConsoleFilter filter(terminal, encoding);
    std::string out = filter.put(text);
    return out + filter.finish();
}

TEST(ConsoleFilter, EscapeSequences) {
    struct Case {
        const char* text;
        const char* to_terminal;
        const char* to_file;
    };
    const Case cases[] = {
        {"\033*ＣＳＶ形式開  始\n", "\033[H\033[2JＣＳＶ形式開  始\n", "ＣＳＶ形式開  始\n"},
        {"\033[33mx\033[m\n", "\033[33mx\033[m\n", "x\n"},
        {"a\033[2;5Hb\033[2Jc\033[K\n", "a\033[2;5Hb\033[2Jc\033[K\n", "abc\n"},
        {"\033=%&pos\n", "\033=%&pos\n", "pos\n"},
        {"\033[>5hz\n", "\033[>5hz\n", "z\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(through(true, c.text), c.to_terminal) << c.text;
        EXPECT_EQ(through(false, c.text), c.to_file) << c.text;
    }
}

TEST(ConsoleFilter, ASequenceSplitAcrossWritesIsStillOne) {
    ConsoleFilter filter(false, ConsoleFilter::Encoding::sjis);
    std::string out = filter.put("x\033");
    out += filter.put("[3");
    out += filter.put("3m登");
    out += filter.put("\033");
    out += filter.put("*\n");
    EXPECT_EQ(out + filter.finish(), "x登\n") << "no colour into a file";
}

TEST(ConsoleFilter, ProgressRewrittenInPlaceReachesAFileOnce) {
    EXPECT_EQ(through(false, "  10件\r  20件\r  30件\nnext\n"), "  30件\nnext\n");
    EXPECT_EQ(through(false, "a,b\r\nc\r\n"), "a,b\r\nc\r\n") << "CR LF is a line end";
    EXPECT_EQ(through(true, "  10件\r  20件\n"), "  10件\r  20件\n");
    EXPECT_EQ(through(false, "  10件\r  20件\r"), "  20件\n");
}

TEST(ConsoleFilter, FlushLetsAPromptOutButNotALineAboutToBeRewritten) {
    ConsoleFilter filter(false, ConsoleFilter::Encoding::sjis);
    EXPECT_EQ(filter.put("prompt: "), "");
    EXPECT_EQ(filter.flush(), "prompt: ");
    EXPECT_EQ(filter.put("1%\r"), "");
    EXPECT_EQ(filter.flush(), "");
    EXPECT_EQ(filter.put("2%\n"), "2%\n");
}

TEST(ConsoleFilter, Utf8OutHoldsALeadByteForItsTrail) {
    ConsoleFilter filter(true, ConsoleFilter::Encoding::utf8);
    std::string sjis = "登録";
    std::string out = filter.put(sjis.substr(0, 1));
    EXPECT_EQ(out, "");
    out += filter.put(sjis.substr(1));
    EXPECT_EQ(out + filter.finish(), reinterpret_cast<const char*>(u8"登録"));
    EXPECT_EQ(through(false, "\xA0\x81", ConsoleFilter::Encoding::utf8), "\xA0\x81")
        << "bytes that do not convert pass through";
    EXPECT_EQ(through(false, "ｿｰﾄ\n", ConsoleFilter::Encoding::sjis), "ｿｰﾄ\n");
}

TEST(ConsoleFilter, AnyCodesetIconvKnows) {
    // ① and the NEC-selected IBM extensions (EEh 9Bh) are in EUC-JP-MS, which an EUC-JP
    // locale gets.
    const std::string euc = platform::charset::codeset_for("EUC-JP");
    ASSERT_EQ(euc, "EUC-JP-MS");
    ConsoleFilter filter(true, euc);
    EXPECT_EQ(filter.put("住所①\xEE\x9B\n") + filter.finish(),
              "\xBD\xBB\xBD\xEA\xAD\xA1\x8F\xF4\xED\n");
    EXPECT_EQ(platform::charset::codeset_for("sjis"), "CP932");
    EXPECT_EQ(platform::charset::codeset_for("utf8"), "UTF-8");
    EXPECT_EQ(platform::charset::codeset_for("NO-SUCH-CODESET"), "");
}

}  // namespace
