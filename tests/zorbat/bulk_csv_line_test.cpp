// The CSV parser, line by line, against records built from the address record's layout.
#include "zorbat/registration/bulk_csv_line.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/book_reader.h"

namespace {

using zortest::Fields;

// One input line with the record and flags it must yield. The flag defaults describe a good line,
// so a row spells them out only where it departs from that.
struct Case {
    const char* what;
    std::string line;
    Fields expected;
    // Needed beside the record: an empty name column and a quoted blank name both expect the
    // record of empty Fields, and only this flag tells them apart.
    bool name_seen = true;
    // Independent of name_seen: the rows pair an error with a name already seen and with none.
    bool quote_error = false;
};

TEST(CsvLine, FieldsQuotesAndColumns) {
    // Twelve two-byte characters, exactly the width of the name. With "a" in front they make 25
    // bytes, and a cut at 24 would split the last one, so that row expects 1 + 22 = 23 bytes. The
    // address row also ends on a whole character, at 24 + 1 + 24 + 10 = 59 bytes.
    const std::string kanji12 = "一二三四五六七八九十百千";  // 24 bytes
    const Case cases[] = {
        {"three quoted fields",
         "\"山田太郎\",\"03-1234-5678\",\"03-1234-9999\"\n",
         {.name = "山田太郎", .tel = "03-1234-5678", .fax = "03-1234-9999"}},
        {"a serial number first", "17,\"佐藤\",\"06-111\"\n", {.name = "佐藤", .tel = "06-111"}},
        {"two unquoted fields", "17,佐藤,06-111\n", {.name = "佐藤", .tel = "06-111"}},
        {"a doubled quote", "\"A\"\"B\"\n", {.name = "A\"B"}},
        {"two doubled quotes", "\"A\"\"\"\"B\"\n", {.name = "A\"\"B"}},
        {"characters after a closing quote", "\"ab\"cd,\"t\"\n", {.name = "abcd", .tel = "t"}},
        {"a quote after them is an error", "\"A\"x\",\"t\"\n", {.name = "Ax"}, true, true},
        {"a comma inside quotes",
         "\"n\",,,,\"東京都,港区\"\n",
         {.name = "n", .adr1 = "東京都,港区"}},
        {"every column, the tenth ignored",
         "\"n\",\"t\",\"f\",\"100-0001\",\"a1\",\"a2\",\"e1\",\"e2\",\"G\",\"ten\"\n",
         {"n", "t", "f", "100-0001", "a1", "a2", "e1", "e2", 'G'}},
        {"eight columns and the padding of the sort",
         "\"n\",\"t\",\"f\",\"no\",\"a1\",\"a2\",\"e1\",\"e2\"        \n",
         {"n", "t", "f", "no", "a1", "a2", "e1", "e2", ' '}},
        {"a group code keeps one byte", "\"n\",,,,,,,,AB\n", {.name = "n", .group = 'A'}},
        {"a long name is cut to 24 bytes",
         "\"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd\"\n",
         {.name = "ABCDEFGHIJKLMNOPQRSTUVWX"}},
        {"a cut never keeps half a character",
         "\"a" + kanji12 + "\",\"t\"\n",
         {.name = "a" + kanji12.substr(0, 22), .tel = "t"}},
        {"a line end inside open quotes is no data", "\"n\",\"abc\n", {.name = "n", .tel = "abc"}},
        {"a lead byte before the closing quote is a byte of its own",
         "\"a\x82\",\"t\"\n",
         {.name = "a\x82", .tel = "t"}},
        {"a quoted part after a doubled quote is cut as one field",
         "\"n\",,,,\"" + kanji12 + "\"\"" + kanji12 + kanji12 + "\"\n",
         {.name = "n", .adr1 = kanji12 + "\"" + kanji12 + kanji12.substr(0, 10)}},
        {"an empty name column", "\"\",\"03\"\n", {.tel = "03"}, false},
        {"a missing name column", "17\n", {}, false},
        {"a blank line from the sort", "          \n", {}, false},
        // The sort pads every line with blanks to the longest: they name no entry.
        {"an empty quoted name, padded", "\"\"        \n", {}, false},
        {"an empty name column, padded", "17,        \n", {}, false},
        {"two empty columns, padded", ",        \n", {}, false},
        {"a quoted blank name is a name", "\" \"       \n", {}},
        {"a quote error after an empty name", "\"\",\"\"x\"\n", {}, false, true},
    };
    for (const Case& c : cases) {
        char record[384], key[64];
        // Blanks, because the key is compared over all 64 bytes and must show blanks wherever the
        // parser writes nothing. Neither buffer is terminated, so the strings below are built with
        // explicit lengths.
        std::memset(record, ' ', sizeof record);
        std::memset(key, ' ', sizeof key);
        zorbat::BulkCsvLineResult r = zorbat::parse_bulk_csv_line(c.line.c_str(), record, key);
        EXPECT_EQ(r.name_seen, c.name_seen) << c.what;
        EXPECT_EQ(r.quote_error, c.quote_error) << c.what;
        std::string expected = zortest::address_record(c.expected);
        // For the line "A"x","t" only the name in the key, Ax and 22 blanks, is compared; the
        // record and the rest of the key are left out.
        if (c.quote_error) {
            // What was stored before the error is only ever shown through the key.
            EXPECT_EQ(std::string(key, 24), expected.substr(0, 24)) << c.what;
            continue;
        }
        EXPECT_EQ(std::string(record, 384), expected) << c.what;
        // The key is the 24-byte name that starts the record, then 40 blanks. For the 30-letter
        // name this catches a Y written at offset 24, past the cut.
        EXPECT_EQ(std::string(key, 64), expected.substr(0, 24) + std::string(40, ' ')) << c.what;
    }
}

}  // namespace
