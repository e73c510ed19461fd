// Every archive of the third-party test set decodes to its expected bytes with every CRC
// checked.  The archives are read in place; without them the tests say so and skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lha/archive.h"
#include "lha/memory_streams.h"
#include "tests/lha/lzh_fixture.h"

namespace {

struct Vector {
    const char* archive;
    std::vector<const char*> paths;     // the members that hold data, in order
    std::vector<const char*> expected;  // files under expected/, "" for a CRC check only
};

const std::vector<Vector>& vectors() {
    static const std::vector<Vector> v = {
        {"explzh_723-h0_lh5.lzh", {"gpl-2"}, {"gpl-2"}},
        {"explzh_723-h0_lh6.lzh", {"gpl-2"}, {"gpl-2"}},
        {"explzh_723-h1_lh7.lzh", {"gpl-2"}, {"gpl-2"}},
        {"explzh_723-h2_lh5.lzh", {"gpl-2"}, {"gpl-2"}},
        {"lha213-lh0.lzh", {"GPL-2.GZ"}, {"gpl-2.gz"}},
        {"lha213-lh5.lzh", {"GPL-2"}, {"gpl-2"}},
        {"lha213-lh5_long.lzh", {nullptr}, {""}},
        {"lha213-subdir.lzh", {"SUBDIR/SUBDIR2/HELLO.TXT"}, {"hello.txt"}},
        {"lha255e-lh5.lzh", {"GPL-2"}, {"gpl-2"}},
        {"lha_unix114i-h0_lh5.lzh", {"gpl-2"}, {"gpl-2"}},
        {"lha_unix114i-h1_lh5.lzh", {"gpl-2"}, {"gpl-2"}},
        {"lha_unix114i-h1_lh6.lzh", {"gpl-2"}, {"gpl-2"}},
        {"lha_unix114i-h2_lh0.lzh", {"gpl-2.gz"}, {"gpl-2.gz"}},
        {"lha_unix114i-h2_lh5.lzh", {"gpl-2"}, {"gpl-2"}},
        {"lha_unix114i-h2_lh7.lzh", {"gpl-2"}, {"gpl-2"}},
        {"lha_unix114i-h2_subdir.lzh", {"subdir/subdir2/hello.txt"}, {"hello.txt"}},
        {"lha_unix114i-lh7_long.lzh", {nullptr}, {""}},
        {"lha_x68k_213-h0_lh5.lzh", {"GPL-2"}, {"gpl-2"}},
        {"lha_x68k_213-h2_lh5.lzh", {"GPL-2"}, {"gpl-2"}},
        {"lhmelt_16536-h1_lh5.lzh", {"gpl-2"}, {"gpl-2"}},
        {"regression-multiple.lzh",
         {"file1.txt", "file2-1.txt", "file2-2.txt", "file3.txt", "file4.txt"},
         {"multiple/file1.txt", "multiple/file2-1.txt", "multiple/file2-2.txt",
          "multiple/file3.txt", "multiple/file4.txt"}},
    };
    return v;
}

TEST(ThirdPartyArchives, EveryMemberDecodesToItsExpectedBytes) {
    const std::string dir = lhatest::test_data_dir();
    if (dir.empty()) GTEST_SKIP() << "no LZH test data at " << ZOR_LZH_TEST_DATA;
    for (const Vector& v : vectors()) {
        const std::string bytes = lhatest::read_or_empty(dir + "/" + v.archive);
        ASSERT_FALSE(bytes.empty()) << v.archive;
        lha::MemorySource source(bytes);
        lha::MemberList list = lha::read_members(source);
        EXPECT_TRUE(list.complete) << v.archive << ": " << list.problem;
        std::size_t k = 0;
        for (const lha::Member& m : list.members) {
            if (m.is_directory()) continue;
            ASSERT_LT(k, v.paths.size()) << v.archive << ": unexpected " << m.path;
            if (v.paths[k] != nullptr) {
                EXPECT_EQ(m.path, v.paths[k]) << v.archive;
            }
            lha::StringSink sink;
            std::string problem;
            EXPECT_TRUE(lha::unpack(source, m, sink, problem)) << v.archive << ": " << problem;
            EXPECT_EQ(sink.out.size(), m.original_size) << v.archive;
            if (*v.expected[k] != '\0') {
                EXPECT_TRUE(sink.out == lhatest::read_or_empty(dir + "/expected/" + v.expected[k]))
                    << v.archive;
            }
            ++k;
        }
        EXPECT_EQ(k, v.paths.size()) << v.archive;
    }
}

TEST(ThirdPartyArchives, TheMultiBlockArchivesHaveTheirSizes) {
    const std::string dir = lhatest::test_data_dir();
    if (dir.empty()) GTEST_SKIP() << "no LZH test data at " << ZOR_LZH_TEST_DATA;
    const std::string bytes = lhatest::read_or_empty(dir + "/lha213-lh5_long.lzh");
    lha::MemorySource source(bytes);
    lha::MemberList list = lha::read_members(source);
    ASSERT_EQ(list.members.size(), 1u);
    EXPECT_EQ(list.members[0].original_size, 1241658u);
    EXPECT_EQ(list.members[0].crc, 0x6a7c);
}

// A damaged copy of a real archive: every single-byte change is reported or leaves the
// member's bytes intact (a change in a field nobody checks, such as the time stamp).
TEST(ThirdPartyArchives, DamagedCopiesAreReported) {
    const std::string dir = lhatest::test_data_dir();
    if (dir.empty()) GTEST_SKIP() << "no LZH test data at " << ZOR_LZH_TEST_DATA;
    const std::string good = lhatest::read_or_empty(dir + "/lha_unix114i-h2_lh5.lzh");
    const std::string expected = lhatest::read_or_empty(dir + "/expected/gpl-2");
    for (std::size_t i = 0; i < good.size(); i += 13) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x5A);
        lha::MemorySource source(bad);
        lha::MemberList list = lha::read_members(source);
        bool all_ok = list.complete;
        std::string out;
        for (const lha::Member& m : list.members) {
            lha::StringSink sink;
            std::string problem;
            all_ok = lha::unpack(source, m, sink, problem) && all_ok;
            out += sink.out;
        }
        if (all_ok) {
            EXPECT_TRUE(out == expected) << "change at " << i;
        }
    }
}

}  // namespace
