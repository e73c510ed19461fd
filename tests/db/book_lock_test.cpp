// The book lock and the flush of an open database, on the in-memory file system.
#include "db/book_lock.h"

#include <gtest/gtest.h>

#include "db/sync.h"
#include "platform/os/forwarding_file_system.h"
#include "tests/db/db_fixture.h"

namespace {

using dbtest::DbTest;

using BookLock = DbTest;

TEST_F(BookLock, ASecondProgramIsRefusedWithTheBookAndTheHolderNamed) {
    std::string refusal = "stale";
    const int lock = zor::lock_book(platform::file_system(), base, "zorlan", refusal);
    ASSERT_GE(lock, 0);
    EXPECT_EQ(refusal, "");
    EXPECT_TRUE(fs.locked("/data/address.lck"));

    EXPECT_EQ(zor::lock_book(platform::file_system(), base, "zorbat", refusal), -1);
    EXPECT_EQ(refusal,
              "住所録 /data/ADDRESS は zorlan (pid 1000) が使用中です。"
              "そちらを終了してから実行して下さい。\n");
    // The refusal touched none of the book's files.
    EXPECT_FALSE(fs.file_exists(record_path));
    EXPECT_FALSE(fs.file_exists(key_path));

    zor::unlock_book(platform::file_system(), lock);
    EXPECT_FALSE(fs.locked("/data/ADDRESS.LCK"));
    const int again = zor::lock_book(platform::file_system(), base, "zorbat", refusal);
    EXPECT_GE(again, 0);
    zor::unlock_book(platform::file_system(), again);
    zor::unlock_book(platform::file_system(), -1);  // none: nothing happens
}

// A file layer whose current directory is not its root, as the real one's seldom is.
class ElsewhereFileSystem final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    std::string current_directory() override { return "/home/hanako/"; }
};

// The refused user is told which book it is, wherever they stand.
TEST_F(BookLock, ARelativeBookIsNamedFromTheCurrentDirectory) {
    ElsewhereFileSystem elsewhere(fs);
    platform::ScopedFileSystem scoped(elsewhere);
    const struct {
        const char* base;
        const char* named;
    } cases[] = {
        {"ADDRESS", "/home/hanako/ADDRESS"},
        {"data/ADDRESS", "/home/hanako/data/ADDRESS"},
        {".\\data\\ADDRESS", "/home/hanako/data\\ADDRESS"},
        {"/data/ADDRESS", "/data/ADDRESS"},
    };
    for (const auto& c : cases) {
        std::string refusal;
        const int lock = zor::lock_book(platform::file_system(), c.base, "zorlan", refusal);
        ASSERT_GE(lock, 0) << c.base;
        EXPECT_EQ(zor::lock_book(platform::file_system(), c.base, "zorbat", refusal), -1);
        EXPECT_EQ(refusal,
                  std::string("住所録 ") + c.named +
                      " は zorlan (pid 1000) が使用中です。そちらを終了してから実行して下さい。\n")
            << c.base;
        zor::unlock_book(platform::file_system(), lock);
    }
}

TEST_F(BookLock, ABookThatCannotBeLockedIsRefusedWithTheCause) {
    std::string refusal;
    EXPECT_EQ(zor::lock_book(platform::file_system(), "/nowhere/ADDRESS", "zorbat", refusal), -1);
    EXPECT_EQ(refusal,
              "住所録 /nowhere/ADDRESS を確保できません。/nowhere/ADDRESS.LCK が作れません。(2)\n");
}

// A data directory that takes no new file is named, with the way to open it, wherever the
// user stands.
TEST_F(BookLock, ADirectoryThatTakesNoNewFileIsNamedWithTheWayToOpenIt) {
    ElsewhereFileSystem elsewhere(fs);
    platform::ScopedFileSystem scoped(elsewhere);
    std::string refusal;
    fs.set_read_only("/data", true);
    EXPECT_EQ(zor::lock_book(platform::file_system(), base, "zorbat", refusal), -1);
    EXPECT_EQ(refusal,
              "住所録 /data/ADDRESS を確保できません。/data/ に書き込めないので /data/ADDRESS.LCK "
              "が作れません。chmod u+w /data/ で書き込めるようにして下さい。(2)\n");
    fs.set_read_only("/", true);
    EXPECT_EQ(zor::lock_book(platform::file_system(), "ADDRESS", "zorbat", refusal), -1);
    EXPECT_EQ(refusal,
              "住所録 ADDRESS を確保できません。/home/hanako/ に書き込めないので ADDRESS.LCK "
              "が作れません。chmod u+w /home/hanako/ で書き込めるようにして下さい。(2)\n");
}

TEST_F(BookLock, SyncFlushesBothFilesAndTheirDirectory) {
    open();
    ASSERT_GE(store("MMM"), 0);
    ASSERT_GE(store("CCC"), 0);
    EXPECT_GT(fs.unsynced_writes(key_path), 0);
    EXPECT_GT(fs.unsynced_writes(record_path), 0);
    EXPECT_EQ(zor::db_sync(base), 0);
    EXPECT_EQ(fs.unsynced_writes(key_path), 0);
    EXPECT_EQ(fs.unsynced_writes(record_path), 0);
    EXPECT_EQ(fs.syncs(), (std::vector<std::string>{record_path, key_path, "/DATA/"}));

    fs.fail_syncs(key_path, platform::file_error::kIo);
    ASSERT_GE(store("XXX"), 0);
    EXPECT_EQ(zor::db_sync(base), zor::db_sync_failed);
    EXPECT_EQ(fs.unsynced_writes(record_path), 0);  // the other file is flushed all the same
    EXPECT_EQ(zor::db_sync("/elsewhere/ADDRESS"), zor::db_not_open);
}

}  // namespace
