// A card kept property by property: what nobody changed is written back byte for byte, an
// entry's changed field rewrites only its own property, and a new card maps back to the
// entry it was made from.  Records come from the tests' own layout (book_reader.h).
#include "interchange/vcard_card.h"

#include <gtest/gtest.h>

#include <string>

#include "interchange/contact_record.h"
#include "tests/support/book_reader.h"

namespace {

using zortest::Fields;

std::string u(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// The entry a card's text maps to, as zorbat --import makes it.
std::string entry_of(const std::string& text) {
    zor::Contact c;
    EXPECT_TRUE(zor::contact_of_card(text, c)) << text;
    std::string record(384, '\0');
    zor::RecordReport report;
    EXPECT_TRUE(zor::record_of(c, record.data(), report)) << text;
    return record;
}

// The card after the entry it gives changed to record.
std::string edited(const std::string& text, const std::string& record) {
    zor::Card card;
    EXPECT_TRUE(zor::parse_card(text, card));
    const std::string mapped = entry_of(text);
    zor::put_fields(card, mapped.data(), record.data(), zor::card_version(card));
    return zor::card_text(card);
}

const std::string kPhoneCard =
    u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p1\r\nFN:佐藤 花子\r\nN:佐藤;花子;;;\r\n"
      "X-PHONETIC-LAST-NAME:さとう\r\nX-PHONETIC-FIRST-NAME:はなこ\r\n"
      "item1.EMAIL;TYPE=INTERNET:hanako@example.jp\r\nitem1.X-ABLabel:private\r\n"
      "TEL;TYPE=CELL:090-1\r\nTEL;TYPE=HOME;TYPE=PREF:03-2\r\nTEL;TYPE=FAX:03-3\r\n"
      "ADR;TYPE=HOME:;;千代田1-1;千代田区;東京都;100-0001;日本\r\n"
      "ADR;TYPE=WORK:;;丸の内2-2;千代田区;東京都;100-0005;\r\n"
      "NOTE:a note long enough to have been folded by the phone that wrote \r\n"
      " it\r\nPHOTO;VALUE=uri:https://example.jp/p.jpg\r\nEND:VCARD\r\n");

TEST(VcardCard, WhatNobodyChangedIsWrittenBackAsItCame) {
    zor::Card card;
    ASSERT_TRUE(zor::parse_card(kPhoneCard, card));
    EXPECT_EQ(zor::card_text(card), kPhoneCard);
    EXPECT_EQ(zor::card_uid(card), "p1");
    EXPECT_EQ(zor::card_values(card, "EMAIL"), std::vector<std::string>{"hanako@example.jp"});
    // Line ends of LF only, and a blank line, stay too.
    const std::string lf = "BEGIN:VCARD\nVERSION:4.0\nFN:A\n\nX-Y;A=\"x:y\":z\nEND:VCARD\n";
    ASSERT_TRUE(zor::parse_card(lf, card));
    EXPECT_EQ(zor::card_text(card),
              "BEGIN:VCARD\r\nVERSION:4.0\nFN:A\nX-Y;A=\"x:y\":z\nEND:VCARD\r\n");
}

TEST(VcardCard, OnlyOneCardIsACard) {
    zor::Card card;
    for (const std::string text :
         {"", "FN:A\r\n", "BEGIN:VCARD\r\nFN:A\r\n",
          "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\n",
          "BEGIN:VCARD\r\nno colon\r\nEND:VCARD\r\n",
          "BEGIN:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\n"}) {
        EXPECT_FALSE(zor::parse_card(text, card)) << text;
    }
}

TEST(VcardCard, AChangedFieldRewritesItsOwnPropertyOnly) {
    const std::string was = entry_of(kPhoneCard);
    struct Case {
        const char* what;
        int offset;
        std::string value;
        std::string from, to;  // the one change to the card (UTF-8)
    };
    const Case cases[] = {
        {"the preferred number", 24, "03-9", "TEL;TYPE=HOME;TYPE=PREF:03-2",
         "TEL;TYPE=HOME;TYPE=PREF:03-9"},
        {"the fax number", 40, "03-8", "TEL;TYPE=FAX:03-3", "TEL;TYPE=FAX:03-8"},
        {"the postal code alone", 56, "100-0009",
         u(u8"ADR;TYPE=HOME:;;千代田1-1;千代田区;東京都;100-0001;日本"),
         u(u8"ADR;TYPE=HOME:;;千代田1-1;千代田区;東京都;100-0009;日本")},
        {"the address line", 72, "東京都港区1-1",
         u(u8"ADR;TYPE=HOME:;;千代田1-1;千代田区;東京都;100-0001;日本"),
         u(u8"ADR;TYPE=HOME:;;東京都港区1-1;;;100-0001;")},
        {"the reading in the first remark", 192, "さとう はるこ",
         u(u8"X-PHONETIC-LAST-NAME:さとう\r\nX-PHONETIC-FIRST-NAME:はなこ\r\n"), ""},
    };
    for (const Case& c : cases) {
        std::string record = was;
        std::string value = c.value;
        value.resize(static_cast<std::size_t>(c.offset == 192  ? 60
                                              : c.offset >= 72 ? 60
                                                               : 16),
                     ' ');
        record.replace(static_cast<std::size_t>(c.offset), value.size(), value);
        std::string expected = kPhoneCard;
        expected.replace(expected.find(c.from), c.from.size(), c.to);
        if (c.offset == 192) {
            expected.insert(expected.find("END:VCARD"),
                            u(u8"X-PHONETIC-LAST-NAME:さとう\r\nX-PHONETIC-FIRST-NAME:はるこ\r\n"));
        }
        const std::string text = edited(kPhoneCard, record);
        EXPECT_EQ(text, expected) << c.what;
        EXPECT_EQ(entry_of(text), record) << c.what << ": the card gives the entry back";
    }
}

// A note longer than the two remark fields: the part that a field the book left alone
// stands for stays whole; a field the book rewrote gives its part anew, and the note as it
// was stays in the card as X-ZORLAN-FORMER-NOTE, which no entry reads.
TEST(VcardCard, ARemarkKeepsWhatTheEntryCannotHold) {
    // Values as a card writes them (\n for a line break); the remarks get 60 bytes each.
    const std::string longer =
        u(u8"二行目はとても長くて備考欄の六十バイトには収まりきらない"
          u8"ほどの文章がまだまだ続いていきます");
    const std::string note = u(u8"最初の行\\n") + longer + u(u8"\\n三行目の終わり");
    const std::string plain = u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:n1\r\nFN:鈴木 一郎\r\n"
                                u8"TEL:03-1\r\nNOTE:") +
                              note + "\r\nEND:VCARD\r\n";
    // The phone's card with one address (a second would go into the second remark).
    std::string read_card = kPhoneCard;
    const std::string work = u(u8"ADR;TYPE=WORK:;;丸の内2-2;千代田区;東京都;100-0005;\r\n");
    read_card.erase(read_card.find(work), work.size());
    const std::string phone_note =
        "a note long enough to have been folded by the phone that wrote it";
    struct Case {
        const char* what;
        const std::string& card;
        int offset;
        std::string value;
        std::string note;    // the card's NOTE afterwards
        std::string former;  // its X-ZORLAN-FORMER-NOTE ("": none)
    };
    const Case cases[] = {
        {"the first remark", plain, 192, "一行目を直した",
         u(u8"一行目を直した\\n") + longer + u(u8"\\n三行目の終わり"), ""},
        {"the second remark", plain, 252, "短く書き直した", u(u8"最初の行\\n短く書き直した"), note},
        {"the second remark after the reading", read_card, 252, "short", "short", phone_note},
        {"only the number", plain, 24, "03-9", note, ""},
    };
    for (const Case& c : cases) {
        std::string record = entry_of(c.card);
        std::string value = c.value;
        value.resize(c.offset == 24 ? 16 : 60, ' ');
        record.replace(static_cast<std::size_t>(c.offset), value.size(), value);
        const std::string text = edited(c.card, record);
        zor::Card after;
        ASSERT_TRUE(zor::parse_card(text, after)) << text;
        const auto value_of = [&](const char* name) {
            for (const zor::CardProperty& p : after.properties) {
                if (p.name == name) return p.value;
            }
            return std::string();
        };
        EXPECT_EQ(value_of("NOTE"), c.note) << c.what << "\n" << text;
        EXPECT_EQ(value_of("X-ZORLAN-FORMER-NOTE"), c.former) << c.what << "\n" << text;
        EXPECT_EQ(entry_of(text), record) << c.what << ": the card gives the entry back";
    }
}

TEST(VcardCard, ANewCardGivesItsEntryBack) {
    const Fields entries[] = {
        {.name = "山田 太郎",
         .tel = "03-1",
         .fax = "03-2",
         .no = "100-0001",
         .adr1 = "東京都千代田区1-1",
         .adr2 = "ビル5階",
         .etc1 = "社長",
         .etc2 = "ゴルフ; 釣り, 碁"},
        {.name = "Smith, John", .tel = "555", .adr1 = "1 Main St", .adr2 = "Apt 4, Springfield"},
        {.name = "〓高橋", .etc2 = "only the second remark", .group = 'A'},
        {.name = "back\\slash"},
    };
    for (const Fields& f : entries) {
        const std::string record = zortest::address_record(f);
        for (const char* version : {"3.0", "4.0"}) {
            const std::string text = zor::card_text(zor::new_card(record.data(), "u1", version));
            EXPECT_EQ(entry_of(text), record) << text;
            EXPECT_EQ(
                text.find(std::string("BEGIN:VCARD\r\nVERSION:") + version + "\r\nUID:u1\r\n"), 0u);
        }
    }
}

TEST(VcardCard, ReadingsGoOutAsPhonesReadThem) {
    zor::Card card;
    ASSERT_TRUE(zor::parse_card(u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:田中\r\n"
                                  "SOUND;X-IRMC-N:たなか;はじめ;;;\r\nEND:VCARD\r\n"),
                                card));
    EXPECT_TRUE(zor::put_readings(card));
    EXPECT_EQ(zor::card_text(card),
              u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:田中\r\n"
                "SOUND;X-IRMC-N:たなか;はじめ;;;\r\n"
                "X-PHONETIC-LAST-NAME:たなか\r\nX-PHONETIC-FIRST-NAME:はじめ\r\n"
                "END:VCARD\r\n"));
    EXPECT_FALSE(zor::put_readings(card)) << "once";
    ASSERT_TRUE(zor::parse_card(u(u8"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:田中\r\nN:田中;;;;\r\n"
                                  "SORT-STRING:たなか はじめ\r\nEND:VCARD\r\n"),
                                card));
    EXPECT_TRUE(zor::put_readings(card));
    EXPECT_NE(zor::card_text(card).find(u(u8"N;SORT-AS=\"たなか,はじめ\":田中;;;;\r\n")),
              std::string::npos);
}

TEST(VcardCard, LongLinesAreFoldedBetweenCharacters) {
    zor::Card card;
    ASSERT_TRUE(zor::parse_card("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\nEND:VCARD\r\n", card));
    // 5 + 69 bytes, then a character of three bytes that a cut at 75 would split.
    const std::string note = std::string(69, '0') + u(u8"ああああああああああああああああああああ");
    zor::set_card_value(card, "NOTE", note);
    const std::string text = zor::card_text(card);
    const std::size_t start = text.find("NOTE:");
    const std::size_t fold = text.find("\r\n ", start);
    ASSERT_NE(fold, std::string::npos) << text;
    EXPECT_EQ(fold - start, 74u);
    EXPECT_EQ(text.substr(fold + 3, 3), u(u8"あ"));
    zor::Card again;
    ASSERT_TRUE(zor::parse_card(text, again));
    EXPECT_EQ(zor::card_value(again, "NOTE"), note);
}

}  // namespace
