// Work files in a directory others may share (/tmp): opened as private files they are
// this user's alone, and nothing planted under their name beforehand is written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/os/file_system.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/support.h"

namespace {

using platform::OpenMode;

class PrivateFile : public ::testing::Test {
  protected:
    platform::FileSystem& fs_ = platform::host_file_system();
    zortest::TempDir dir_;

    // Opens name as a private file, writes text, closes; false when the open is refused.
    bool write_private(const std::string& name, const std::string& text) {
        const int h = fs_.open(dir_.file(name), OpenMode::private_file);
        if (h < 0) return false;
        fs_.write_at(h, 0, text.data(), text.size());
        fs_.close(h);
        return true;
    }
    mode_t mode_of(const std::string& name) {
        struct stat st {};
        ::lstat(dir_.file(name).c_str(), &st);
        return st.st_mode & 07777;
    }
};

TEST_F(PrivateFile, ANewFileIsReadableAndWritableByItsOwnerOnly) {
    const mode_t old = ::umask(0);  // even where the user lets everyone read new files
    const bool written = write_private("zortmp@", "memo");
    ::umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(mode_of("zortmp@"), 0600u);
    EXPECT_EQ(zortest::read_file(dir_.file("zortmp@")), "memo");
}

TEST_F(PrivateFile, AnOwnFileLeftBehindIsEmptiedAndMadePrivate) {
    zortest::write_file(dir_.file("zortmp@"), "an older and longer memo");
    ::chmod(dir_.file("zortmp@").c_str(), 0644);
    ASSERT_TRUE(write_private("ZORTMP@", "new"));  // names compare without case
    EXPECT_EQ(zortest::read_file(dir_.file("zortmp@")), "new");
    EXPECT_EQ(mode_of("zortmp@"), 0600u);
}

TEST_F(PrivateFile, ALinkPlantedUnderTheNameIsNeverFollowed) {
    zortest::write_file(dir_.file("target"), "someone's file");
    ASSERT_EQ(::symlink(dir_.file("target").c_str(), dir_.file("zortmp@").c_str()), 0);
    EXPECT_FALSE(write_private("zortmp@", "memo"));
    EXPECT_EQ(zortest::read_file(dir_.file("target")), "someone's file");

    // A dangling link would otherwise create its target.
    ASSERT_EQ(::symlink(dir_.file("made").c_str(), dir_.file("zortmp@.lzh").c_str()), 0);
    EXPECT_FALSE(write_private("zortmp@.lzh", "archive"));
    EXPECT_FALSE(zortest::file_exists(dir_.file("made")));
}

TEST_F(PrivateFile, AFileWithAnotherNameOrNoPlainFileIsRefused) {
    zortest::write_file(dir_.file("elsewhere"), "kept");
    ASSERT_EQ(::link(dir_.file("elsewhere").c_str(), dir_.file("zortmp@").c_str()), 0);
    EXPECT_FALSE(write_private("zortmp@", "memo"));
    EXPECT_EQ(zortest::read_file(dir_.file("elsewhere")), "kept");

    ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(write_private("fifo", "memo")) << "refused, and the open did not hang";
    zortest::make_directory(dir_.file("dir"));
    EXPECT_FALSE(write_private("dir", "memo"));
}

TEST_F(PrivateFile, AnotherUsersFileIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    zortest::write_file(dir_.file("zortmp@"), "theirs");
    ASSERT_EQ(::chown(dir_.file("zortmp@").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(write_private("zortmp@", "memo"));
    EXPECT_EQ(zortest::read_file(dir_.file("zortmp@")), "theirs");
}

TEST(PrivateMemoryFile, TheFakeRefusesAFileMarkedForeign) {
    platform::MemoryFileSystem fs;
    fs.make_directory("/tmp");
    int h = fs.open("/tmp/zortmp@", OpenMode::private_file);
    ASSERT_GE(h, 0);
    fs.write_at(h, 0, "abc", 3);
    fs.close(h);
    h = fs.open("/tmp/ZORTMP@", OpenMode::private_file);
    ASSERT_GE(h, 0);
    EXPECT_EQ(fs.length(h), 0) << "emptied";
    fs.close(h);
    fs.write_file("/tmp/zortmp@", "theirs");
    fs.set_foreign("/tmp/zortmp@", true);
    EXPECT_EQ(fs.open("/tmp/zortmp@", OpenMode::private_file), -1);
    EXPECT_EQ(fs.read_file("/tmp/zortmp@"), "theirs");
}

}  // namespace
