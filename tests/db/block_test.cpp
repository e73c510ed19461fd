#include "db/block.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/file_system.h"
#include "platform/testing/memory_file_system.h"

namespace {

class BlockTest : public ::testing::Test {
  protected:
    BlockTest() : scoped_(fs) { fs.make_directory("/d"); }
    platform::MemoryFileSystem fs;

  private:
    platform::ScopedFileSystem scoped_;
};

TEST_F(BlockTest, OpenFileCreatesAMissingFileAndKeepsAnExistingOne) {
    EXPECT_EQ(zor::file_exists(platform::file_system(), "/d/NEW.DAT"), -1);
    int h = zor::open_file(platform::file_system(), "/d/NEW.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(zor::file_exists(platform::file_system(), "/d/new.dat"), 0);
    EXPECT_EQ(zor::close_file(platform::file_system(), h), 0);

    fs.write_file("/d/OLD.DAT", "keep");
    h = zor::open_file(platform::file_system(), "/d/OLD.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(zor::file_length(platform::file_system(), h), 4);
    zor::close_file(platform::file_system(), h);
    EXPECT_EQ(fs.read_file("/d/OLD.DAT"), "keep");

    EXPECT_EQ(zor::open_file(platform::file_system(), "/nodir/X.DAT"), -1);
    EXPECT_EQ(zor::file_exists(platform::file_system(), "/d"), -1);  // a directory is not a file
}

TEST_F(BlockTest, BlockNLiesAtNMinusOneTimesSize) {
    int h = zor::open_file(platform::file_system(), "/d/B.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(zor::write_block(platform::file_system(), h, 3, "abcd", 4), 4);
    EXPECT_EQ(fs.read_file("/d/B.DAT"), std::string(8, '\0') + "abcd");  // the gap is zero
    EXPECT_EQ(zor::write_block(platform::file_system(), h, 1, "wxyz", 4), 4);

    char buffer[8] = {};
    EXPECT_EQ(zor::read_block(platform::file_system(), h, 3, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(zor::read_block(platform::file_system(), h, 2, buffer, 8),
              4);  // bytes 8-11 of 12, then the end
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(zor::read_block(platform::file_system(), h, 4, buffer, 4), 0);  // at the end
    EXPECT_EQ(zor::read_block(platform::file_system(), h, 9, buffer, 4), 0);  // beyond it
    zor::close_file(platform::file_system(), h);
}

TEST_F(BlockTest, BlockZeroIsNoBlock) {
    int h = zor::open_file(platform::file_system(), "/d/Z.DAT");
    char buffer[4] = {'q', 'q', 'q', 'q'};
    EXPECT_EQ(zor::read_block(platform::file_system(), h, 0, buffer, 4), 0);
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(zor::write_block(platform::file_system(), h, 0, buffer, 4), -1);
    EXPECT_EQ(fs.read_file("/d/Z.DAT"), "");
    zor::close_file(platform::file_system(), h);
}

TEST_F(BlockTest, ABlockWhoseOffsetPassesThirtyTwoBitsIsRefusedNotWrapped) {
    struct Case {
        std::uint32_t last_fitting;  // (n - 1) * size still below 2^32
        int size;
    } cases[] = {
        {0x40000000u, 4},  // the next block would wrap to offset 0
        {2093064u, 2052},  // a memo slot; the next would wrap to offset 32, inside slot 1
    };
    for (const Case& c : cases) {
        const std::string slot_one(static_cast<std::size_t>(c.size), 'p');
        fs.write_file("/d/W.DAT", slot_one);
        int h = zor::open_file(platform::file_system(), "/d/W.DAT");
        std::string buffer(static_cast<std::size_t>(c.size), 'x');
        EXPECT_EQ(
            zor::read_block(platform::file_system(), h, c.last_fitting, buffer.data(), c.size), 0)
            << c.size;
        EXPECT_EQ(
            zor::read_block(platform::file_system(), h, c.last_fitting + 1, buffer.data(), c.size),
            -1)
            << c.size;
        EXPECT_EQ(buffer, std::string(buffer.size(), 'x')) << c.size;
        EXPECT_EQ(
            zor::write_block(platform::file_system(), h, c.last_fitting + 1, buffer.data(), c.size),
            -1)
            << c.size;
        EXPECT_EQ(fs.read_file("/d/W.DAT"), slot_one) << c.size;
        zor::close_file(platform::file_system(), h);
    }
}

TEST_F(BlockTest, FailuresAreMinusOne) {
    int h = zor::open_file(platform::file_system(), "/d/F.DAT");
    fs.fail_reads_after("/d/F.DAT", 0);
    fs.fail_writes_after("/d/F.DAT", 0);
    char buffer[4] = {};
    EXPECT_EQ(zor::read_block(platform::file_system(), h, 1, buffer, 4), -1);
    EXPECT_EQ(zor::write_block(platform::file_system(), h, 1, buffer, 4), -1);
    zor::close_file(platform::file_system(), h);
    EXPECT_EQ(zor::read_block(platform::file_system(), h, 1, buffer, 4), -1);  // no longer open
    EXPECT_EQ(zor::close_file(platform::file_system(), h), -1);
}

}  // namespace
