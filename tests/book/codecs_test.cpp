// Each stored layout's codec against the tests' own reading of its bytes: decode gives what
// was laid out, encode lays out the same bytes, and each undoes the other.
#include <gtest/gtest.h>

#include <string>

#include "book/address_record.h"
#include "book/environment_block.h"
#include "book/memo_record.h"
#include "book/password_table.h"
#include "tests/support/book_bytes.h"
#include "tests/support/book_reader.h"
#include "tests/support/memo_samples.h"

namespace {

namespace ar = zor::address_record;
namespace eb = zor::environment_block;
namespace mr = zor::memo_record;
namespace pt = zor::password_table;
namespace env_at = zortest::env_at;

TEST(AddressRecordCodec, FieldsAndBack) {
    const std::string record = zortest::address_record({.name = "山田　太郎",
                                                        .tel = "03-1234-5678",
                                                        .no = "100-0001",
                                                        .adr1 = "東京都千代田区",
                                                        .etc2 = "二行目",
                                                        .group = 'A',
                                                        .mark = '1'});
    const ar::Entry entry = ar::decode(record.data());
    EXPECT_EQ(entry.text[0], "山田　太郎");
    EXPECT_EQ(entry.text[1], "03-1234-5678");
    EXPECT_EQ(entry.text[2], "");
    EXPECT_EQ(entry.text[3], "100-0001");
    EXPECT_EQ(entry.text[4], "東京都千代田区");
    EXPECT_EQ(entry.text[7], "二行目");
    EXPECT_EQ(entry.mark, '1');
    EXPECT_EQ(entry.group, 'A');
    std::string again(ar::kLength, '\0');
    ar::encode(entry, again.data());
    EXPECT_EQ(again, record);
}

TEST(AddressRecordCodec, AFieldTakesItsWidthAtMost) {
    ar::Entry entry;
    const std::string name(30, 'n');  // the key is 24 bytes
    entry.text[0] = name;
    entry.text[1] = "tel";
    std::string record(ar::kLength, '\0');
    ar::encode(entry, record.data());
    EXPECT_EQ(record, zortest::address_record({.name = name.substr(0, 24), .tel = "tel"}));
    // A field filled to its end keeps every byte; inner blanks stay.
    EXPECT_EQ(ar::decode(record.data()).text[0], name.substr(0, 24));
    entry.text[0] = "a  b";
    ar::encode(entry, record.data());
    EXPECT_EQ(ar::decode(record.data()).text[0], "a  b");
}

TEST(MemoRecordCodec, TheArchiveAndBack) {
    for (const std::string& archive :
         {std::string(), std::string("-lh5-\0\x01", 7), zortest::noise(2050)}) {
        const std::string record = zortest::memo_record_of(archive);
        EXPECT_EQ(mr::decode(record.data()), archive);
        std::string again(mr::kLength, '\0');
        mr::encode(archive, again.data());
        EXPECT_EQ(again, record) << archive.size();
    }
}

TEST(MemoRecordCodec, ALengthBeyondTheFieldReadsTheFieldOnly) {
    std::string record = zortest::memo_record_of(zortest::noise(2050));
    record[0] = static_cast<char>(0xFF);
    record[1] = static_cast<char>(0xFF);
    EXPECT_EQ(mr::decode(record.data()).size(), 2050u);
    std::string cut(mr::kLength, '\0');
    mr::encode(zortest::noise(3000), cut.data());
    EXPECT_EQ(cut, zortest::memo_record_of(zortest::noise(3000).substr(0, 2050)));
}

TEST(PasswordTableCodec, EntriesAndBack) {
    const std::string slot = zortest::password_table_bytes({{'A', "himitsu"}, {'B', "x"}});
    ASSERT_TRUE(pt::is_valid(slot.data(), pt::kLength));
    const pt::Table table = pt::decode(slot.data());
    EXPECT_EQ(table.entries[0].group, 'A');
    EXPECT_EQ(std::string(table.entries[0].stored.data(), 15),
              zortest::scrambled("himitsu        "));
    EXPECT_EQ(table.entries[1].group, 'B');
    EXPECT_EQ(table.entries[2].group, pt::kFreeEntry);
    EXPECT_EQ(std::string(table.entries[14].stored.data(), 15),
              zortest::scrambled(std::string(15, ' ')));
    std::string again(pt::kLength, '\0');
    pt::encode(table, again.data());
    EXPECT_EQ(again, slot);
}

TEST(EnvironmentBlockCodec, SettingsAndBack) {
    zortest::EnvironmentBytes bytes;
    bytes.string(env_at::editor, "emacs -nw")
        .string(env_at::dbms, "/home/u/book/")
        .string(env_at::temp, "/tmp/")
        .string(env_at::sever, "saver")
        .number(env_at::select, 1)
        .number(env_at::inmode, 0)
        .number(env_at::time, 600)
        .number(env_at::auto_, 1)
        .string(env_at::name, "!山田")
        .string(env_at::ets1, "備考");
    const eb::Settings s = eb::decode(bytes.bytes.data());
    EXPECT_EQ(s.editor, "emacs -nw");
    EXPECT_EQ(s.dbms, "/home/u/book/");
    EXPECT_EQ(s.temp, "/tmp/");
    EXPECT_EQ(s.sever, "saver");
    EXPECT_EQ(s.select, 1);
    EXPECT_EQ(s.inmode, 0);
    EXPECT_EQ(s.time, 600);
    EXPECT_EQ(s.auto_, 1);
    EXPECT_EQ(s.patterns[0], "!山田");
    EXPECT_EQ(s.patterns[1], "");
    EXPECT_EQ(s.patterns[7], "備考");
    std::string again(eb::kLength, '\x7f');
    eb::encode(s, again.data());
    EXPECT_EQ(again, bytes.bytes);
}

TEST(EnvironmentBlockCodec, ANewSettingsIsTheBlockOfAnEmptySettingsText) {
    std::string block(eb::kLength, '\x7f');
    eb::encode(eb::Settings{}, block.data());
    EXPECT_EQ(block, zortest::EnvironmentBytes().bytes);
    const eb::Settings s = eb::decode(block.data());
    EXPECT_EQ(s.select, eb::kNotSet);
    EXPECT_EQ(s.editor, "");
}

TEST(EnvironmentBlockCodec, AStringFillsItsFieldAtMostLessItsZero) {
    // A field without a zero (written by hand) reads to its end; encoding keeps the zero.
    zortest::EnvironmentBytes bytes;
    bytes.string(env_at::editor, std::string(20, 'e'));  // 12 bytes, then into dbms
    eb::Settings s = eb::decode(bytes.bytes.data());
    EXPECT_EQ(s.editor, std::string(12, 'e'));
    std::string block(eb::kLength, '\0');
    eb::encode(s, block.data());
    EXPECT_EQ(block.substr(0, 12), std::string(11, 'e') + '\0');
}

}  // namespace
