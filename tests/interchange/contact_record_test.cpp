// Contacts of other address books as address records, and records as the export's values.
// Expected records come from the tests' own layout (book_reader.h).
#include "interchange/contact_record.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/book_reader.h"

namespace {

using zor::Contact;
using zor::Direct;
using zor::Phone;
using zor::PostalAddress;
using zortest::Fields;
namespace pt = zor::phone_type;

// The u8 literals are UTF-8, as contacts hold their text; the plain literals given to Fields are
// the bytes expected in the record.
std::string u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// For contacts that must give an entry. The callers compare all 384 bytes, so a byte the
// conversion did not write would show up as a zero among the blanks.
std::string record_of(const Contact& c, zor::RecordReport& report) {
    std::string record(384, '\0');
    EXPECT_TRUE(zor::record_of(c, record.data(), report));
    return record;
}

TEST(ContactRecord, ACardOfAPhone) {
    Contact c;
    c.formatted_name = u8s(u8"山田 太郎");
    c.family = u8s(u8"山田");
    c.given = u8s(u8"太郎");
    c.yomi_family = u8s(u8"やまだ");
    c.yomi_given = u8s(u8"たろう");
    // TEL takes the number marked preferred and FAX the first fax. The cell number and the work
    // fax have no place in the expected record.
    c.phones = {Phone{"090-1", pt::kCell, 1}, Phone{"03-2", pt::kHome | pt::kPref, 1},
                Phone{"03-3", pt::kFax, 1}, Phone{"03-4", pt::kFax | pt::kWork, 1}};
    PostalAddress home{
        "",         u8s(u8"ハイツ101"), u8s(u8"千代田1-1"), u8s(u8"千代田区"), u8s(u8"東京都"),
        "100-0001", u8s(u8"日本")};
    PostalAddress work{"",         "", u8s(u8"大手町2-2"), u8s(u8"千代田区"), u8s(u8"東京都"),
                       "100-0004", ""};
    // The preferred address stands second on purpose: it must still fill NO, ADR1 and ADR2, while
    // the other one goes behind the notes in ETC2.
    c.addresses = {work, home};
    c.addresses[1].pref = true;
    c.notes = {u8s(u8"一行目\r\n二行目"), u8s(u8"三行目")};
    zor::RecordReport report;
    Fields f;
    f.name = "山田 太郎";
    f.tel = "03-2";  // the preferred number, not the first
    f.fax = "03-3";
    f.no = "100-0001";
    // Japanese order, from region to street, with nothing between the parts.
    f.adr1 = "東京都千代田区千代田1-1";
    f.adr2 = "ハイツ101";  // Japan goes without saying
    f.etc1 = "やまだ たろう";
    // Notes are joined with blanks, and a CR LF inside a note becomes a single blank.
    f.etc2 = "一行目 二行目 三行目 100-0004 東京都千代田区大手町2-2";
    EXPECT_EQ(record_of(c, report), zortest::address_record(f));
    EXPECT_EQ(report.cut, 0u);
    EXPECT_EQ(report.replaced, 0u);
}

TEST(ContactRecord, NamesFromTheirParts) {
    struct Case {
        Contact contact;
        std::string name;
    } cases[3];
    cases[0].contact.family = u8s(u8"鈴木");
    cases[0].contact.given = u8s(u8"一郎");
    cases[0].name = "鈴木 一郎";  // family first in Japanese
    cases[1].contact.family = "Lee";
    cases[1].contact.given = "Ann";
    cases[1].contact.additional = "B.";
    cases[1].name = "Ann B. Lee";
    // With no personal name at all the organisation serves as the name.
    cases[2].contact.organisation = u8s(u8"株式会社ポメリット");
    cases[2].name = "株式会社ポメリット";
    for (const Case& c : cases) {
        zor::RecordReport report;
        Fields f;
        f.name = c.name;
        EXPECT_EQ(record_of(c.contact, report), zortest::address_record(f)) << c.name;
    }
}

TEST(ContactRecord, AnAddressInLatinLetters) {
    Contact c;
    c.formatted_name = "Ann Lee";
    // Latin order: street and box go to ADR1, the rest to ADR2 from small to large with commas.
    // The country is kept here, unlike Japan above.
    c.addresses = {
        PostalAddress{"PO Box 7", "Apt 4", "1 Main St", "Springfield", "IL", "62701", "USA"}};
    zor::RecordReport report;
    Fields f;
    f.name = "Ann Lee";
    f.no = "62701";
    f.adr1 = "1 Main St, PO Box 7";
    f.adr2 = "Apt 4, Springfield, IL, USA";
    EXPECT_EQ(record_of(c, report), zortest::address_record(f));
}

TEST(ContactRecord, CutAtACharacterAndGetaForWhatShiftJisLacks) {
    Contact c;
    // 25 bytes in Shift-JIS: the last kanji would be cut in half, so it goes whole.
    c.formatted_name = u8s(u8"a一二三四五六七八九十百千");
    // Without a reading of the name the notes start in ETC1. Four bytes of UTF-8 and then three
    // become one 〓 each, so replaced counts characters, not bytes.
    c.notes = {"x\xF0\x9F\x98\x80y\xED\x95\x9C"};  // an emoji and a Hangul syllable
    zor::RecordReport report;
    Fields f;
    f.name = "a一二三四五六七八九十百";
    f.etc1 = "x〓y〓";
    EXPECT_EQ(record_of(c, report), zortest::address_record(f));
    // One bit for each field that was cut, at the field's number in Direct. Here a and eleven
    // kanji stay, 1 + 22 = 23 bytes.
    EXPECT_EQ(report.cut, 1u << static_cast<int>(Direct::NAME));
    EXPECT_EQ(report.replaced, 2u);
}

TEST(ContactRecord, FieldsAsTheyAreGiven) {
    Contact c;
    c.formatted_name = "ignored";
    // A field given directly wins over what would be derived: the formatted name is not used and
    // the leading blank stays. ETC1 given as empty still counts as given, so no note moves into
    // it.
    c.field(Direct::NAME) = u8s(u8" 先頭に空白");
    c.field(Direct::ETC1) = "";
    c.field(Direct::ETC2) = "two";
    c.field(Direct::FLAG) = "0x81";  // a byte that is no character
    c.field(Direct::MARK) = "1";
    c.notes = {"not used: ETC1 and ETC2 are given"};
    zor::RecordReport report;
    Fields f;
    f.name = " 先頭に空白";
    f.etc2 = "two";
    f.group = '\x81';
    std::string expected = zortest::address_record(f);
    expected[337] = '1';
    std::string got = record_of(c, report);
    EXPECT_EQ(got, expected);

    // The way back: the record just made must give the same values, indexed by Direct. The group
    // byte 81h comes out as the text 0x81 again and is not counted as replaced.
    std::string values[zor::kContactFields];
    std::size_t replaced = 0;
    zor::values_of(got.data(), values, replaced);
    EXPECT_EQ(values[0], u8s(u8" 先頭に空白"));
    EXPECT_EQ(values[static_cast<int>(Direct::ETC1)], "");
    EXPECT_EQ(values[static_cast<int>(Direct::FLAG)], "0x81");
    EXPECT_EQ(values[static_cast<int>(Direct::MARK)], "1");
    EXPECT_EQ(replaced, 0u);
}

TEST(ContactRecord, NoNameIsNoEntry) {
    Contact c;
    c.phones = {Phone{"03-1", 0, 1}};
    // Blanks alone are no name, and a phone number does not make up for it.
    c.formatted_name = "   ";
    char record[384];
    zor::RecordReport report;
    EXPECT_FALSE(zor::record_of(c, record, report));
}

TEST(ContactRecord, BytesThatAreNoCharacterExportAsGeta) {
    Fields f;
    f.name = "ok";
    // The missing half costs one 〓 and one count, and the a before it is kept.
    f.adr1 = "a\x81";  // a lead byte without its trail byte
    std::string values[zor::kContactFields];
    std::size_t replaced = 0;
    zor::values_of(zortest::address_record(f).data(), values, replaced);
    EXPECT_EQ(values[static_cast<int>(Direct::ADR1)], u8s(u8"a〓"));
    EXPECT_EQ(replaced, 1u);
}

}  // namespace
