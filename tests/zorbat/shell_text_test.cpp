// The texts of the shell interface: how a query folds what it compares, which entries it
// finds and how, the sender a mail message names, and the JSON strings it writes.
#include <gtest/gtest.h>

#include "zorbat/shell/entry_match.h"
#include "zorbat/shell/mail_sender.h"
#include "zorbat/shell/query_output.h"
#include "zorbat/shell/text_fold.h"

namespace {

using zorbat::EntryMatcher;
using zorbat::EntryTexts;
using zorbat::Match;

// In C++20 a u8 literal is made of char8_t, which std::string does not take; the cast keeps the
// bytes as they are. The copy ends at the first zero byte, so the text must hold none.
std::string u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Blanks vanish from the folded text while the long mark stays: ﾊﾟｰﾄﾅｰ gives ぱーとなー. Katakana goes
// to hiragana, full-width ASCII to half-width lower case.
TEST(ShellFold, WidthsKanaCaseAndBlanksCompareAlike) {
    struct Case {
        const char8_t* text;
        const char8_t* folded;
    } cases[] = {
        {u8"ヤマダ タロウ", u8"やまだたろう"},
        {u8"ﾔﾏﾀﾞ ﾀﾛｳ", u8"やまだたろう"},  // half-width, the voiced mark joined
        {u8"ﾊﾟｰﾄﾅｰ", u8"ぱーとなー"},      // semi-voiced
        {u8"ｳﾞｨ", u8"ゔぃ"},
        {u8"カ\u3099キ", u8"がき"},                    // combining, as macOS writes names
        {u8"Ｙａｍａｄａ　Ｔａｒｏ", u8"yamadataro"},  // full-width letters and blank
        {u8"０３－１２３４", u8"03-1234"},
        {u8"TARO@Example.JP", u8"taro@example.jp"},
        {u8"山田〜花子～", u8"山田~花子~"},
        {u8"ﾞ", u8"゛"},  // a mark that joins nothing stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(zorbat::folded(u8s(c.text)), u8s(c.folded)) << u8s(c.text);
    // The literals are split after \xFF because a hex escape takes in the hex digits that follow
    // it, and B is one. The b expected at the end shows that folding goes on past the bad byte.
    EXPECT_EQ(zorbat::folded("a\xFF"
                             "B"),
              "a\xFF"
              "b")
        << "a byte that is no character stays";
}

// A digit is required, so -- is refused, and a letter spoils the number, as in 03a.
TEST(ShellFold, NumbersAreToldByTheirDigits) {
    EXPECT_TRUE(zorbat::looks_like_number(u8s(u8"(03) 1234-5678")));
    EXPECT_TRUE(zorbat::looks_like_number(u8s(u8"＋８１")));
    EXPECT_FALSE(zorbat::looks_like_number("03a"));
    EXPECT_FALSE(zorbat::looks_like_number("--"));
    EXPECT_EQ(zorbat::digits_of(u8s(u8"０３-1234 5678")), "0312345678");
}

// name_start is for text that begins the name; やまだ begins the reading and still counts as
// contains. Digits must be found as one run: 0312349999 shares 031234 with the first number and
// gives none. Empty text begins the name.
TEST(ShellMatch, AnEntryIsFoundByNameReadingNumberOrAddress) {
    EntryTexts taro;
    taro.name = u8s(u8"山田 太郎");
    taro.reading = u8s(u8"ヤマダ タロウ");
    taro.numbers = {"03-1234-5678", u8s(u8"０９０-１１１１-２２２２")};
    taro.emails = {"Taro.Yamada@example.jp"};
    struct Case {
        const char8_t* text;
        Match match;
    } cases[] = {
        {u8"山田", Match::name_start},      {u8"山田太郎", Match::name_start},
        {u8"太郎", Match::contains},        {u8"やまだ", Match::contains},
        {u8"ﾀﾛｳ", Match::contains},         {u8"0312345678", Match::contains},
        {u8"1234-5678", Match::contains},   {u8"09011112222", Match::contains},
        {u8"taro.yamada", Match::contains}, {u8"ＥＸＡＭＰＬＥ", Match::contains},
        {u8"", Match::name_start},          {u8"花子", Match::none},
        {u8"0312349999", Match::none},      {u8"@example.com", Match::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryMatcher(u8s(c.text)).match(taro), c.match) << u8s(c.text);
}

TEST(ShellSender, EveryFormOfFromGivesItsNameAndAddress) {
    struct Case {
        const char* message;
        const char8_t* name;
        const char* address;
    } cases[] = {
        {"From: =?ISO-2022-JP?B?GyRCTmtMWhsoQg==?= <suzuki@example.jp>\r\n\r\nbody", u8"鈴木",
         "suzuki@example.jp"},
        {"Subject: x\nFrom: \"Yamada, Taro\" <taro@example.jp>\nTo: a@b\n\n", u8"Yamada, Taro",
         "taro@example.jp"},
        {"From: taro@example.jp (Yamada Taro)\n\n", u8"Yamada Taro", "taro@example.jp"},
        {"From: taro@example.jp\n\n", u8"", "taro@example.jp"},
        {"From: <taro@example.jp>\n\n", u8"", "taro@example.jp"},
        // Folded over two lines, words in quotes (against the rules, but common).
        {"From: \"=?UTF-8?B?5bGx55Sw?=\n =?UTF-8?B?IOWkqumDjg==?=\" <t@example.jp>\n\n",
         u8"山田 太郎", "t@example.jp"},
        // An mbox separator line first; the first of two mailboxes.
        {"From taro@example.jp Mon Jan  4 10:00:00 2027\nFrom: A <a@example.jp>, B "
         "<b@example.jp>\n\n",
         u8"A", "a@example.jp"},
        {"from: raw \xE5\xB1\xB1\xE7\x94\xB0 <y@example.jp>\n\n", u8"raw 山田", "y@example.jp"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so that a name left by the row before cannot show up where an empty
        // one is expected.
        zorbat::Sender sender;
        std::size_t bad = 0;
        ASSERT_TRUE(zorbat::sender_of(c.message, sender, bad)) << c.message;
        EXPECT_EQ(sender.name, u8s(c.name)) << c.message;
        EXPECT_EQ(sender.address, c.address) << c.message;
    }
    // Headers end at the first blank line, and a From: without an address gives false too.
    zorbat::Sender sender;
    std::size_t bad = 0;
    EXPECT_FALSE(zorbat::sender_of("To: a@example.jp\n\nFrom: b@example.jp\n", sender, bad))
        << "a From: in the body is not the sender";
    EXPECT_FALSE(zorbat::sender_of("From: undisclosed\n\n", sender, bad));
}

TEST(ShellJson, StringsAreEscapedAndAsciiWhereAsked) {
    std::string out;
    zorbat::append_json_string(out, u8s(u8"a\"\\\n\t\u0001山𠮷"), false);
    const std::string expected = u8s(u8"\"a\\\"\\\\\\n\\t\\u0001山𠮷\"");  // 𠮷: no CP932 form
    EXPECT_EQ(out, expected);
    // append_json_string adds to what out holds, so the first result has to go.
    out.clear();
    // 𠮷 is U+20BB7, beyond 16 bits: less 10000h it is 10BB7h, whose upper ten bits 42h give d842
    // and lower ten 3B7h give dfb7. The byte FFh is not UTF-8 and becomes fffd.
    zorbat::append_json_string(out, u8s(u8"山𠮷") + "\xFF", true);
    EXPECT_EQ(out, "\"\\u5c71\\ud842\\udfb7\\ufffd\"");
}

}  // namespace
