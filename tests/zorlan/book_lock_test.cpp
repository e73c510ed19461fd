// One writer at a time on a book: zorlan holds the book lock for its whole run; a second
// writer (zorlan or a writing job of zorbat) is refused before it touches the book, and a
// killed holder blocks nobody.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/clock.h"
#include "tests/support/support.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/program.h"
#include "zorlan/run_failure.h"

namespace {

using zortest::ZorlanTest;

const std::string kHeldByZorbat =
    "住所録 /book/ADDRESS は zorbat (pid 1000) が使用中です。"
    "そちらを終了してから実行して下さい。\n";

class BookLock : public ZorlanTest {};

TEST_F(BookLock, ZorlanHoldsTheLockForItsWholeRun) {
    make_book({{"青木"}});
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(fs_.locked("/book/ADDRESS.LCK"));
    EXPECT_EQ(fs_.read_file("/book/ADDRESS.LCK"), "zorlan (pid 1000)\n");
    zorlan::end_program();
    EXPECT_FALSE(fs_.locked("/book/ADDRESS.LCK"));
}

TEST_F(BookLock, ABookHeldByAnotherProgramIsRefusedBeforeItIsRead) {
    make_book({{"青木"}});
    const std::string keys = fs_.read_file("/book/ADDRESS.KEY");
    std::string holder;
    ASSERT_GE(fs_.lock("/book/ADDRESS.LCK", "zorbat", holder), 0);
    fs_.fail_reads_after("/book/ADDRESS.REC", 0);  // any read of the book would fail
    EXPECT_EQ(start(), -1);
    zorlan::end_program();
    EXPECT_EQ(zorlan::end_of_run(-1, 0), -1);
    EXPECT_EQ(console_.err, kHeldByZorbat);
    EXPECT_EQ(fs_.read_file("/book/ADDRESS.KEY"), keys);
    EXPECT_FALSE(fs_.file_exists("/book/ZORNOTE.KEY"));  // not even the memo book is opened
}

// The real programs: a zorbat -o that waits for its input (a named pipe nobody writes)
// holds the book; a second zorbat -o and a zorlan are refused and change nothing; once the
// first is killed, the next writer runs.
TEST(BookLockPrograms, AKilledWriterBlocksNobody) {
    zortest::TempDir dir;
    zortest::make_directory(dir.file("data"));
    zortest::write_file(dir.file("zorlan.cfg"), "dbms\t\t" + dir.file("data") + "/\t\n");
    zortest::EnvironmentBlock block;
    block.string(zortest::env_at::dbms, dir.file("data") + "/");
    zortest::write_file(dir.file("ZORLAN.SYS"), block.bytes);
    const std::string zorlan = dir.file("zorlan");  // a copy: no ZORLAN.SYS beside it
    zortest::write_file(zorlan, zortest::read_file(zortest::built_program("zorlan")));
    zortest::make_executable(zorlan);
    zortest::write_file(dir.file("in.txt"), "name:山田\n");
    zortest::make_fifo(dir.file("wait.fifo"));

    const std::string zorbat = zortest::built_program("zorbat");
    zortest::Background first(zorbat, {"-o", "wait.fifo"}, dir.path());
    const std::string words = "zorbat (pid " + std::to_string(first.pid()) + ")\n";
    for (int i = 0; i < 200 && zortest::read_file(dir.file("data/ADDRESS.LCK")) != words; ++i)
        platform::clock().sleep_ms(50);
    ASSERT_EQ(zortest::read_file(dir.file("data/ADDRESS.LCK")), words);

    zortest::RunOptions options;
    options.cwd = dir.path();
    options.env["ZOR_CONSOLE"] = "sjis";
    options.env["ZOR_SCRAMBLE"] = std::nullopt;
    const std::string refusal = "住所録 " + dir.file("data") + "/ADDRESS は zorbat (pid " +
                                std::to_string(first.pid()) +
                                ") が使用中です。そちらを終了してから実行して下さい。\n";
    zortest::RunResult second = zortest::run(zorbat, {"-o", "in.txt"}, options);
    EXPECT_EQ(second.exit_code, 255);
    EXPECT_EQ(second.err, refusal);
    zortest::RunResult viewer = zortest::run(zorlan, {}, options);
    EXPECT_EQ(viewer.exit_code, 255);
    EXPECT_EQ(viewer.err, zortest::utf8(refusal));  // zorlan's standard error is the locale's
    EXPECT_FALSE(zortest::file_exists(dir.file("data/ADDRESS.KEY")));
    EXPECT_FALSE(zortest::file_exists(dir.file("data/ZORNOTE.KEY")));

    first.kill();
    zortest::RunResult next = zortest::run(zorbat, {"-o", "in.txt"}, options);
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_TRUE(zortest::file_exists(dir.file("data/ADDRESS.KEY")));
    EXPECT_EQ(zortest::read_file(dir.file("data/ADDRESS.LCK")), "");
}

}  // namespace
