// Member headers and names: the level-2 layout written, levels 0-2 read, damage refused.
#include "lha/header.h"

#include <gtest/gtest.h>

#include <string>

#include "lha/archive.h"
#include "lha/names.h"
#include "tests/lha/lzh_fixture.h"

namespace {

using lha::HeaderStatus;
using lhatest::put16;
using lhatest::put32;

HeaderStatus read(std::string_view archive, lha::Member& m, std::string& problem) {
    lha::MemorySource source(archive);
    return lha::read_header(source, 0, m, problem);
}

// The layout: size(2) "-lh5-" packed(4) original(4) time(4) 20h level=2 crc(2) os
// then extensions 00h (header CRC), 01h (name), 02h (directories, FFh after each).
TEST(Level2Header, IsWrittenByteForByteAsTheLayoutSays) {
    lha::NewHeader h;
    h.method = "-lh5-";
    h.packed_size = 100;
    h.original_size = 200;
    h.crc = 0x1234;
    h.unix_time = 0x5F001122;
    h.path = "dir/sub/名前.txt";

    std::string expected;
    put16(expected, 0);
    expected += "-lh5-";
    put32(expected, 100);
    put32(expected, 200);
    put32(expected, 0x5F001122);
    expected += '\x20';
    expected += '\x02';
    put16(expected, 0x1234);
    expected += 'M';
    put16(expected, 5);
    expected += '\x00';
    put16(expected, 0);  // the header CRC, below
    put16(expected, 3 + 8);
    expected += '\x01';
    expected += "名前.txt";
    put16(expected, 3 + 8);
    expected += '\x02';
    expected += "dir\xffsub\xff";
    put16(expected, 0);
    expected[0] = static_cast<char>(expected.size());
    const std::uint16_t crc = lhatest::crc16(expected);
    expected[27] = static_cast<char>(crc & 0xFF);
    expected[28] = static_cast<char>(crc >> 8);

    EXPECT_EQ(lha::level2_header(h), expected);
}

TEST(Level2Header, ASizeWithALowByteOfZeroIsPadded) {
    lha::NewHeader h;
    h.path = std::string(256 - 34, 'n');  // 26 + 5 + 3 + name = 256
    std::string header = lha::level2_header(h);
    ASSERT_EQ(header.size(), 257u);
    EXPECT_EQ(static_cast<unsigned char>(header[0]), 1);
    lha::Member m;
    std::string problem;
    EXPECT_EQ(read(header, m, problem), HeaderStatus::member) << problem;
    EXPECT_EQ(m.path, h.path);
}

TEST(ReadHeader, LevelZeroAndTwoGiveTheirFields) {
    lha::Member m;
    std::string problem;
    ASSERT_EQ(read(lhatest::level0_member("DIR\\SUB\xffNAME.TXT", "hello"), m, problem),
              HeaderStatus::member)
        << problem;
    EXPECT_EQ(m.path, "DIR/SUB/NAME.TXT");
    EXPECT_EQ(m.level, 0);
    EXPECT_EQ(m.original_size, 5u);
    EXPECT_EQ(m.dos_stamp, platform::DosStamp::from_fields(2000, 1, 1, 0, 0, 0));

    // An unknown extension (7Eh) is skipped; a 5Ch trail byte is no separator.
    std::string member = lhatest::level2_member(
        "-lh0-", "data", {{0x7E, "whatever"}, {0x01, "\x95\x5c.txt"}, {0x02, "a\xff"}}, 1000);
    ASSERT_EQ(read(member, m, problem), HeaderStatus::member) << problem;
    EXPECT_EQ(m.path, "a/\x95\x5c.txt");
    EXPECT_EQ(m.unix_time, 1000);
    EXPECT_EQ(m.crc, lhatest::crc16("data"));
    EXPECT_EQ(m.data_offset, member.size() - 4);
}

TEST(ReadHeader, DamageIsReportedNotGuessedAt) {
    const std::string good = lhatest::level2_member("-lh0-", "data", {{0x01, "name"}}, 0);
    const std::string level0 = lhatest::level0_member("name", "data");
    struct Case {
        const char* what;
        std::string bytes;
        HeaderStatus status;
    };
    std::vector<Case> cases;
    std::string b = good;
    b[33] ^= 1;  // a byte of the name: the header CRC no longer fits
    cases.push_back({"header CRC", b, HeaderStatus::damaged});
    b = level0;
    b[23] ^= 1;
    cases.push_back({"level-0 checksum", b, HeaderStatus::damaged});
    cases.push_back({"data cut short", good.substr(0, good.size() - 1), HeaderStatus::damaged});
    cases.push_back({"header cut short", good.substr(0, 20), HeaderStatus::damaged});
    b = good;
    b[20] = 3;
    cases.push_back({"level 3", b, HeaderStatus::unsupported});
    b = good;
    b[24] = 100;  // the first extension reaches past the header
    cases.push_back({"extension size", b, HeaderStatus::damaged});
    b = lhatest::level2_member("-lh0-", "data", {}, 0, 'M', false);
    b[11] = 9;  // stored, but the original size differs from the packed one
    cases.push_back({"stored sizes", b, HeaderStatus::damaged});
    cases.push_back(
        {"not an archive", "this is plain text, not an archive", HeaderStatus::damaged});
    for (const Case& c : cases) {
        lha::Member m;
        std::string problem;
        EXPECT_EQ(read(c.bytes, m, problem), c.status) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    lha::Member m;
    std::string problem;
    EXPECT_EQ(read(std::string(1, '\0'), m, problem), HeaderStatus::end);
    EXPECT_EQ(read("", m, problem), HeaderStatus::end);
}

TEST(Names, OnlyNamesInsideTheTargetAreWritten) {
    struct Case {
        const char* stored;
        const char* safe;  // nullptr: refused
    };
    const Case cases[] = {
        {"a/b.txt", "a/b.txt"},
        {"/etc/passwd", "etc/passwd"},
        {"C:\\DOS\\X.TXT", "DOS/X.TXT"},
        {"\\\\server\\x", "server/x"},
        {"./a/./b", "a/b"},
        {"DIR\xff..\xffX", nullptr},
        {"../x", nullptr},
        {"a/../../x", nullptr},
        {"..", nullptr},
        {"/", nullptr},
        {"", nullptr},
        {"bad\nname", nullptr},
        {"\x95\x5c", "\x95\x5c"},  // 表: its second byte is 5Ch, not a separator
        {"...", "..."},
    };
    for (const Case& c : cases) {
        std::optional<std::string> got = lha::safe_relative_path(c.stored);
        if (c.safe == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.stored;
        } else {
            EXPECT_EQ(got.value_or("<refused>"), c.safe) << c.stored;
        }
    }
}

TEST(Names, StoredNamesAndPatterns) {
    EXPECT_EQ(lha::stored_name("/tmp/zortmp@", false), "zortmp@");
    EXPECT_EQ(lha::stored_name("C:\\TMP\\ZORTMP@", false), "ZORTMP@");
    EXPECT_EQ(lha::stored_name("/tmp/../a/./b", true), "tmp/a/b");
    EXPECT_EQ(lha::stored_name("dir/", false), "dir");
    EXPECT_EQ(lha::stored_name("..", false), "");
    EXPECT_TRUE(lha::name_matches("*.TXT", "dir/note.txt"));
    EXPECT_TRUE(lha::name_matches("dir/n?te.txt", "dir/note.txt"));
    EXPECT_FALSE(lha::name_matches("other/*", "dir/note.txt"));
    EXPECT_TRUE(lha::name_matches("?.txt", "\x88\xa4.txt"));  // one double-byte character
}

}  // namespace
