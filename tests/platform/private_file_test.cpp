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

// An output that grows from run to run (ADDRESS.TXT): kept as it is, made new for this user
// only, and refused as a work file is when anything else stands under its name.
TEST_F(PrivateFile, AnOwnFileIsKeptAndNothingButThisUsersPlainFileIsTaken) {
    const auto append = [&](const std::string& name, const std::string& text) {
        const int h = fs_.open(dir_.file(name), OpenMode::own_file);
        if (h < 0) return false;
        fs_.write_at(h, static_cast<std::uint64_t>(fs_.length(h)), text.data(), text.size());
        fs_.close(h);
        return true;
    };
    const mode_t old = ::umask(0);
    const bool made = append("ADDRESS.TXT", "one\n");
    ::umask(old);
    ASSERT_TRUE(made);
    EXPECT_EQ(mode_of("ADDRESS.TXT"), 0600u);
    ASSERT_TRUE(append("address.txt", "two\n"));
    EXPECT_EQ(zortest::read_file(dir_.file("ADDRESS.TXT")), "one\ntwo\n");

    zortest::write_file(dir_.file("ADDRESS.REC"), "the book");
    ASSERT_EQ(::symlink(dir_.file("ADDRESS.REC").c_str(), dir_.file("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(dir_.file("made").c_str(), dir_.file("dangling.txt").c_str()), 0);
    ASSERT_EQ(::link(dir_.file("ADDRESS.REC").c_str(), dir_.file("hard.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir_.file("fifo.txt").c_str(), 0600), 0);
    for (const char* name : {"link.txt", "dangling.txt", "hard.txt", "fifo.txt"}) {
        EXPECT_FALSE(append(name, "garbage")) << name;
    }
    EXPECT_EQ(zortest::read_file(dir_.file("ADDRESS.REC")), "the book");
    EXPECT_FALSE(zortest::file_exists(dir_.file("made")));
    if (::geteuid() == 0) {
        zortest::write_file(dir_.file("theirs.txt"), "theirs");
        ::chmod(dir_.file("theirs.txt").c_str(), 0666);
        ASSERT_EQ(::chown(dir_.file("theirs.txt").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(append("theirs.txt", "the phone list"));
        EXPECT_EQ(zortest::read_file(dir_.file("theirs.txt")), "theirs");
    }
}

// The way below a directory: a link, or another user's part, is named; the directory itself
// may be reached through a link.
TEST_F(PrivateFile, PathBelowTellsALinkOrAnotherUsersPartOnTheWay) {
    zortest::make_directory(dir_.file("work"));
    zortest::make_directory(dir_.file("work/Sub"));
    zortest::make_directory(dir_.file("elsewhere"));
    ASSERT_EQ(::symlink(dir_.file("elsewhere").c_str(), dir_.file("work/Sub/out").c_str()), 0);
    ASSERT_EQ(::symlink(dir_.file("work").c_str(), dir_.file("via").c_str()), 0);
    using platform::PathBelow;
    struct Case {
        const char* relative;
        PathBelow below;
    };
    const Case cases[] = {
        {"X.TXT", PathBelow::plain},         {"SUB\\X.TXT", PathBelow::plain},
        {"sub/new/X.TXT", PathBelow::plain}, {"SUB/OUT/X.TXT", PathBelow::link},
        {"Sub\\out", PathBelow::link},       {"gone/out/X.TXT", PathBelow::plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs_.path_below(dir_.file("via"), c.relative), c.below) << c.relative;
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.file("work/Sub").c_str(), 65534, 65534), 0);
        EXPECT_EQ(fs_.path_below(dir_.file("work"), "SUB/X.TXT"), PathBelow::foreign);
    }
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
