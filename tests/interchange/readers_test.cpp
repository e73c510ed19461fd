// The vCard and CSV readers of the interchange: what each card or row gives, and which are
// read past with the line of their fault.  Inputs are UTF-8 unless a case says otherwise
// (u8 literals stay UTF-8; the plain literals of the tests are Shift-JIS).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interchange/contact.h"
#include "interchange/rfc4180_csv_reader.h"
#include "interchange/vcard_reader.h"

namespace {

using zor::Contact;
using zor::Direct;
namespace pt = zor::phone_type;

std::string u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Keeps what the reader reports, in the order it arrives. Contacts are copied because the reader
// hands over a reference to an object of its own; faults are kept as line and reason.
struct Collected : zor::ContactSink {
    std::vector<Contact> contacts;
    std::vector<std::pair<long, std::string>> bad_lines;
    void contact(Contact& c) override { contacts.push_back(c); }
    void bad(long line, const std::string& reason) override { bad_lines.push_back({line, reason}); }
};

Collected vcards(const std::string& text, const std::string& codeset = "UTF-8") {
    Collected c;
    zor::read_vcards(text, codeset, c);
    return c;
}

// For input that can be read as a whole: bad rows still give 0 and land in bad_lines. Tests of a
// refused file call the reader themselves.
Collected csv(const std::string& text, zor::CsvLayout layout = {}) {
    Collected c;
    std::string error;
    EXPECT_EQ(zor::read_rfc4180_csv(text, layout, c, error), 0) << error;
    return c;
}

// ---- vCard ----

TEST(VcardReader, Version21FromAPhone) {
    // Shift-JIS in quoted-printable with a soft line break, the reading of the name in
    // SOUND;X-IRMC-N (half-width katakana), bare 2.1 type parameters.
    const std::string card =
        "BEGIN:VCARD\r\n"
        "VERSION:2.1\r\n"
        "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8E=52=93=63;=91=BE=98=59;;;\r\n"
        "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:\xD4\xCF\xC0\xDE;\xC0\xDB\xB3;;;\r\n"
        "TEL;CELL;VOICE:090-1111-2222\r\n"
        "TEL;HOME;FAX:03-1234-5679\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=82=99=\r\n"
        "=E8=80=83\r\n"
        "FN;CHARSET=SHIFT_JIS:\x95\x5C\x8E\xA6\r\n"  // 表示: a trail byte 5Ch, no escape
        "END:VCARD\r\n";
    Collected got = vcards(card);
    ASSERT_EQ(got.contacts.size(), 1u);
    const Contact& c = got.contacts[0];
    // A contact carries the line of its BEGIN:VCARD, counted from 1.
    EXPECT_EQ(c.line, 1);
    EXPECT_EQ(c.family, u8s(u8"山田"));
    EXPECT_EQ(c.given, u8s(u8"太郎"));
    // Decoding has to come before backslashes are looked at: the second byte of 表 is 5Ch, and
    // taken as an escape it would spoil the character.
    EXPECT_EQ(c.formatted_name, u8s(u8"表示"));
    // The reading is kept in half-width katakana, with the voicing mark as a character of its own;
    // the reader does not widen it.
    EXPECT_EQ(c.yomi_family, u8s(u8"ﾔﾏﾀﾞ"));
    EXPECT_EQ(c.yomi_given, u8s(u8"ﾀﾛｳ"));
    ASSERT_EQ(c.phones.size(), 2u);
    EXPECT_EQ(c.phones[0].number, "090-1111-2222");
    EXPECT_EQ(c.phones[0].types, pt::kCell | pt::kVoice);
    EXPECT_EQ(c.phones[1].types, pt::kHome | pt::kFax);
    ASSERT_EQ(c.notes.size(), 1u);
    // The charset belongs to the property, not to the card: this note is UTF-8 among Shift-JIS
    // lines. The = at the end of its first line joins the next one before the bytes are decoded.
    EXPECT_EQ(c.notes[0], u8s(u8"備考"));
    EXPECT_TRUE(got.bad_lines.empty());
}

TEST(VcardReader, Version3And4FoldingEscapesGroupsAndTypes) {
    const std::string text =
        u8s(u8"\xEF\xBB\xBF"  // a byte-order mark
            u8"BEGIN:VCARD\r\n"
            u8"VERSION:3.0\r\n"
            u8"FN:鈴木\r\n"
            u8"  一郎\r\n"  // folded: the blank after the line end goes
            u8"item1.TEL;type=CELL;type=pref:080-0000-0001\r\n"
            u8"TEL;TYPE=WORK,VOICE:03-0000-0002\r\n"
            u8"ADR;TYPE=HOME:;ハイツ\\;101;千代田1-1;千代田区;東京都;100-0001;日本\r\n"
            u8"NOTE:一行目\\n二行目\\, 三\\\\\r\n"
            u8"X-PHONETIC-LAST-NAME:すずき\r\n"
            u8"PHOTO;ENCODING=b;TYPE=JPEG:MIIBIjANBgkqhkiG9w0BAQEF\r\n"
            u8" AAOCAQ8AMIIBCgKCAQEA\r\n"
            u8"EMAIL:ichiro@example.com\r\n"
            u8"END:VCARD\r\n"
            u8"BEGIN:VCARD\n"
            u8"VERSION:4.0\n"
            u8"FN:Ann\n"
            u8"TEL;VALUE=uri;TYPE=\"voice,home\":tel:+81-3-0000-0003\n"
            u8"X-ZORLAN-GROUP:A\n"
            u8"X-ZORLAN-MARK:1\n"
            u8"END:VCARD\n");
    Collected got = vcards(text);
    ASSERT_EQ(got.contacts.size(), 2u);
    const Contact& a = got.contacts[0];
    // Folding takes away one blank. The line began with two, so the second stays and parts the
    // names.
    EXPECT_EQ(a.formatted_name, u8s(u8"鈴木 一郎"));
    ASSERT_EQ(a.phones.size(), 2u);
    // The group prefix item1. is dropped, and types add up whether TYPE is repeated or holds a
    // list with commas.
    EXPECT_EQ(a.phones[0].types, pt::kCell | pt::kPref);
    EXPECT_EQ(a.phones[1].types, pt::kWork | pt::kVoice);
    ASSERT_EQ(a.addresses.size(), 1u);
    // The escaped semicolon is part of the value. Splitting on it would push the street and
    // everything after it one place along.
    EXPECT_EQ(a.addresses[0].extended, u8s(u8"ハイツ;101"));
    EXPECT_EQ(a.addresses[0].street, u8s(u8"千代田1-1"));
    EXPECT_EQ(a.addresses[0].locality, u8s(u8"千代田区"));
    EXPECT_EQ(a.addresses[0].region, u8s(u8"東京都"));
    EXPECT_EQ(a.addresses[0].code, "100-0001");
    EXPECT_EQ(a.addresses[0].country, u8s(u8"日本"));
    EXPECT_EQ(a.notes[0], u8s(u8"一行目\n二行目, 三\\"));
    EXPECT_EQ(a.yomi_family, u8s(u8"すずき"));
    const Contact& b = got.contacts[1];
    // Lines are counted as they stand in the text, folded ones included: the first card takes 13,
    // so this one starts at 14.
    EXPECT_EQ(b.line, 14);
    // The tel: scheme is taken off a number given as a URI, and the quoted list "voice,home"
    // counts as two types.
    EXPECT_EQ(b.phones[0].number, "+81-3-0000-0003");
    EXPECT_EQ(b.phones[0].types, pt::kVoice | pt::kHome);
    EXPECT_EQ(b.field(Direct::FLAG), "A");
    EXPECT_EQ(b.field(Direct::MARK), "1");
}

TEST(VcardReader, BadCardsAreNamedByLineAndTheRestIsRead) {
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:one\r\nEND:VCARD\r\n"               // 1-4
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:two\r\n"                            // 5-7: no END
        "BEGIN:VCARD\r\nFN:three\r\nthis line has no colon\r\nEND:VCARD\r\n"  // 8-11
        "BEGIN:VCARD\r\nFN;CHARSET=X-NOTHING:four\r\nEND:VCARD\r\n"           // 12-14
        "BEGIN:VCARD\r\nFN:five\r\nEND:VCARD\r\n"                             // 15-17
        "BEGIN:VCARD\r\nFN:six\r\n";                                          // 18-19: cut off
    Collected got = vcards(text);
    ASSERT_EQ(got.contacts.size(), 2u);
    EXPECT_EQ(got.contacts[0].formatted_name, "one");
    EXPECT_EQ(got.contacts[1].formatted_name, "five");
    ASSERT_EQ(got.bad_lines.size(), 4u);
    EXPECT_EQ(got.bad_lines[0], (std::pair<long, std::string>{5, "END:VCARD がありません"}));
    // A fault inside a card is reported at its own line, and the card gives no contact, although
    // its FN could be read.
    EXPECT_EQ(got.bad_lines[1], (std::pair<long, std::string>{10, "「:」のない行です"}));
    EXPECT_EQ(got.bad_lines[2],
              (std::pair<long, std::string>{13, "文字コード X-NOTHING は読めません"}));
    // The text ends inside the last card, which is reported at its BEGIN like the other one
    // without END.
    EXPECT_EQ(got.bad_lines[3].first, 18);
}

TEST(VcardReader, UndeclaredShiftJisAndTheDefaultCharset) {
    // A phone's card without CHARSET: not UTF-8, but Shift-JIS.
    Collected got = vcards("BEGIN:VCARD\r\nFN:\x8E\x52\x93\x63\r\nEND:VCARD\r\n");
    ASSERT_EQ(got.contacts.size(), 1u);
    EXPECT_EQ(got.contacts[0].formatted_name, u8s(u8"山田"));
    // --charset names the default.
    got = vcards("BEGIN:VCARD\r\nFN:Jos\xE9\r\nEND:VCARD\r\n", "ISO-8859-1");
    // E9h alone is not UTF-8; as ISO-8859-1 it is é, which the contact holds as C3 A9.
    EXPECT_EQ(got.contacts[0].formatted_name, "Jos\xC3\xA9");
    EXPECT_FALSE(zor::looks_like_vcard("NAME,TEL\r\n"));
    // Blank lines, leading blanks and small letters do not hide a vCard.
    EXPECT_TRUE(zor::looks_like_vcard("\r\n  begin:vcard\r\n"));
}

// What a test compares of a contact: where it starts and what it holds.
std::string summary(const Contact& c) {
    std::string s =
        std::to_string(c.line) + "|" + c.formatted_name + "|" + c.family + "|" + c.given;
    for (const auto& p : c.phones)
        s += "|tel " + p.number;
    for (const auto& n : c.notes)
        s += "|note " + n;
    return s;
}

// Pieces read one after another, each after the lines before it, read as the whole text:
// the same contacts, faults and lines, wherever the cuts fall.
TEST(VcardReader, PiecesReadAsTheWholeText) {
    std::string text = u8s(u8"\xEF\xBB\xBF");
    // Six shapes of card, five times each, chosen for the places where a search for BEGIN:VCARD
    // could cut wrongly.
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:card " + n + "\r\nTEL:03-" + n + "\r\n";
        switch (i % 6) {
            case 0:  // a soft line break: the BEGIN:VCARD line after it is part of the note
                text += "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nBEGIN:VCARD\r\nEND:VCARD\r\n";
                break;
            case 1:  // no END: the card ends where the next begins
                break;
            case 2:  // a folded line that starts with BEGIN:VCARD after its blank
                text += "NOTE:x\r\n BEGIN:VCARD\r\nEND:VCARD\r\n";
                break;
            case 3:
                text += "no colon here\nEND:VCARD\n";
                break;
            case 4:
                // Two cards in one turn, with a blank line between them and markers in small
                // letters for the second.
                text += "END:VCARD\r\n\r\nbegin:vcard\r\nFN:lower " + n + "\r\nend:vcard\r\n";
                break;
            default:
                // Notes of 35 to 203 letters make the cards uneven, so the cuts move as the number
                // of pieces changes. These cards also end their last lines with a bare LF.
                text +=
                    "NOTE:" + std::string(static_cast<std::size_t>(i * 7), 'z') + "\nEND:VCARD\n";
        }
    }
    text += "BEGIN:VCARD\r\nFN:cut off\r\n";
    const Collected whole = vcards(text);
    // Guards against a comparison of next to nothing. The shapes give 25 contacts, five each from
    // cases 0, 2 and 5 and ten from case 4, and 11 faults, five each from cases 1 and 3 and one
    // from the card cut off at the end.
    ASSERT_GT(whole.contacts.size(), 20u);
    ASSERT_GT(whole.bad_lines.size(), 5u);
    std::size_t most_pieces = 0;
    // Goes beyond the number of cards, so limits that cannot be reached are tried too.
    for (int most = 1; most <= 60; ++most) {
        // The pieces are views, so text must stay unchanged while they are in use.
        const std::vector<std::string_view> pieces = zor::vcard_pieces(text, most);
        ASSERT_LE(pieces.size(), static_cast<std::size_t>(most));
        most_pieces = std::max(most_pieces, pieces.size());
        std::string joined;
        Collected got;
        long lines = 0;
        for (std::string_view piece : pieces) {
            joined += piece;
            // One sink takes the pieces in order. The count of lines before a piece is passed in,
            // so contacts and faults carry line numbers of the whole text.
            zor::read_vcards(piece, "UTF-8", got, lines);
            // Counting LF serves both line ends, as CR LF holds one too.
            lines += static_cast<long>(std::count(piece.begin(), piece.end(), '\n'));
        }
        // Nothing may be lost or doubled at a cut, not even the byte-order mark or the blank lines
        // between cards.
        ASSERT_EQ(joined, text) << most;
        ASSERT_EQ(got.contacts.size(), whole.contacts.size()) << most;
        for (std::size_t k = 0; k < got.contacts.size(); ++k)
            ASSERT_EQ(summary(got.contacts[k]), summary(whole.contacts[k])) << most;
        ASSERT_EQ(got.bad_lines, whole.bad_lines) << most;
    }
    // Without this, a function that returned the whole text as a single piece would pass
    // everything above.
    EXPECT_GT(most_pieces, 20u);
}

// ---- CSV ----

TEST(CsvReader, OutlookThunderbirdAndGoogleHeaders) {
    Collected outlook = csv(
        u8s(u8"First Name,Middle Name,Last Name,Notes,Home Phone,Mobile Phone,Home Fax,"
            u8"Home Street,Home City,Home State,Home Postal Code,Business Street\r\n"
            u8"太郎,,山田,\"一行目\r\n二行目\",03-1,090-2,03-3,千代田1-1,千代田区,東京都,100-0001,"
            u8"大手町2-2\r\n"));
    ASSERT_EQ(outlook.contacts.size(), 1u);
    const Contact& o = outlook.contacts[0];
    EXPECT_EQ(o.line, 2);
    EXPECT_EQ(o.given, u8s(u8"太郎"));
    EXPECT_EQ(o.family, u8s(u8"山田"));
    EXPECT_EQ(o.notes[0], u8s(u8"一行目\r\n二行目"));
    ASSERT_EQ(o.phones.size(), 3u);
    EXPECT_EQ(o.phones[2].types, pt::kFax | pt::kHome);
    // Home and business columns build separate addresses, and the street alone is enough for the
    // second.
    ASSERT_EQ(o.addresses.size(), 2u);
    EXPECT_EQ(o.addresses[0].region, u8s(u8"東京都"));
    EXPECT_EQ(o.addresses[1].street, u8s(u8"大手町2-2"));

    Collected thunderbird =
        csv("First Name,Last Name,Display Name,Work Phone,Fax Number,Home ZipCode\r\n"
            "Ann,Lee,Ann Lee,555-1,555-2,12345\r\n");
    const Contact& t = thunderbird.contacts.at(0);
    EXPECT_EQ(t.formatted_name, "Ann Lee");
    // Fax Number names neither home nor work, so no such type is added.
    EXPECT_EQ(t.phones[1].types, pt::kFax);
    EXPECT_EQ(t.addresses[0].code, "12345");

    Collected google = csv(
        u8s(u8"Name,Given Name Yomi,Family Name Yomi,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,"
            u8"Phone 2 - Value,Address 1 - Formatted,Address 1 - Postal Code\r\n"
            u8"佐藤花子,はなこ,さとう,Mobile,090-1 ::: 090-2,* Work "
            u8"Fax,03-9,\"東京都\n港区1\",105\r\n"));
    const Contact& g = google.contacts.at(0);
    EXPECT_EQ(g.field(Direct::NAME), u8s(u8"佐藤花子"));
    EXPECT_EQ(g.yomi_given, u8s(u8"はなこ"));
    // Google puts several numbers into one value, parted by " ::: ". The first phone column gives
    // two entries, and the fax comes third.
    ASSERT_EQ(g.phones.size(), 3u);
    EXPECT_EQ(g.phones[1].number, "090-2");
    // The star before the type marks the preferred entry.
    EXPECT_EQ(g.phones[2].types, pt::kFax | pt::kWork | pt::kPref);
    // The line break in the formatted address becomes a blank and the whole stands in street,
    // while the postal code comes from its own column.
    EXPECT_EQ(g.addresses.at(0).street, u8s(u8"東京都 港区1"));
    EXPECT_EQ(g.addresses.at(0).code, "105");
}

TEST(CsvReader, OurLayoutShiftJisCsvMacAndGivenColumns) {
    // Our own header, with quoting as RFC 4180 has it.
    Collected ours =
        csv(u8s(u8"NAME,TEL,FAX,NO,ADR1,ADR2,ETC1,ETC2,FLAG,MARK\r\n"
                u8"\"a,\"\"b\"\"\",1,,,,,, x,A,1\r\n"));
    const Contact& o = ours.contacts.at(0);
    // Inside quotes a comma is text and a doubled quote stands for one. The blank before x in ETC2
    // is kept too.
    EXPECT_EQ(o.field(Direct::NAME), "a,\"b\"");
    EXPECT_EQ(o.field(Direct::ETC2), " x");
    EXPECT_EQ(o.field(Direct::FLAG), "A");

    // macros/csv.mac: Shift-JIS, no header, nine quoted fields.
    Collected mac =
        csv("\"山田\",\"03\",\"\",\"100\",\"東京\",\"\",\"\",\"\",\"\"\r\n"
            "\"鈴木\",\"04\",\"\",\"\",\"\",\"\",\"\",\"\",\"B\"\r\n");
    // Both rows are entries: the first is not taken for a header, and its line is 1. The nine
    // fields run from NAME to FLAG, and the text reaches the contact as UTF-8 without a charset
    // being named.
    ASSERT_EQ(mac.contacts.size(), 2u);
    EXPECT_EQ(mac.contacts[0].line, 1);
    EXPECT_EQ(mac.contacts[0].field(Direct::NAME), u8s(u8"山田"));
    EXPECT_EQ(mac.contacts[0].field(Direct::ADR1), u8s(u8"東京"));
    EXPECT_EQ(mac.contacts[1].field(Direct::FLAG), "B");

    zor::CsvLayout given;
    // One name for each column in order, in capitals or not; "-" and an empty name pass over a
    // column, here the id and the x.
    given.columns = {"-", "family", "GIVEN", "tel", "", "note"};
    Collected listed = csv("id,surname,forename,phone,x,memo\r\n7,Lee,Ann,555,y,hello\r\n", given);
    const Contact& l = listed.contacts.at(0);
    EXPECT_EQ(l.family, "Lee");
    EXPECT_EQ(l.given, "Ann");
    EXPECT_EQ(l.field(Direct::TEL), "555");
    EXPECT_EQ(l.notes.at(0), "hello");
    // With the header switched off the first row is data. It has three fields for six listed
    // columns, and that is no fault.
    given.header = false;
    EXPECT_EQ(csv("7,Lee,Ann\r\n", given).contacts.size(), 1u);
}

TEST(CsvReader, WhatCannotBeRead) {
    Collected c;
    std::string error;
    // Three unknown headings give no column for a name, so the whole file is refused with -1 and
    // not row by row.
    EXPECT_EQ(zor::read_rfc4180_csv("a,b,c\r\n1,2,3\r\n", {}, c, error), -1);
    EXPECT_EQ(error, "1 行目の見出しに氏名の列がありません。--columns で列を指定して下さい。\n");
    zor::CsvLayout bad;
    bad.columns = {"NAME", "PHONE"};
    EXPECT_EQ(zor::read_rfc4180_csv("x\r\n", bad, c, error), -1);
    // The message names the column it does not know, so the user can find it in the list.
    EXPECT_NE(error.find("PHONE"), std::string::npos);

    // A quote that is never closed takes the rest of the file: that row is reported.
    Collected open = csv("NAME,TEL\r\nok,1\r\n\r\n\"broken,2\r\nnext,3\r\n");
    ASSERT_EQ(open.contacts.size(), 1u);
    ASSERT_EQ(open.bad_lines.size(), 1u);
    EXPECT_EQ(open.bad_lines[0].first, 4);
}

}  // namespace
