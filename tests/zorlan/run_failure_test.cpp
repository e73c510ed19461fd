// A run that cannot go on ends with one line on standard error, naming what failed, the
// file and what to do, and with exit code 255; a damaged book is never shown as empty.
#include "zorlan/run_failure.h"

#include <functional>
#include <string>

#include "db/engine.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/main_menu.h"
#include "zorlan/program.h"
#include "zorlan/run_state.h"

namespace {

namespace keys = platform::keys;
using zortest::EnvironmentBlock;
using zortest::ZorlanTest;

constexpr const char* kRecover = "zorbat -x で調べ、zorbat -r で修復して下さい。";
// A key file that cannot account for the record file's entries: -r cannot check it.
constexpr const char* kForced = "zorbat -@ で修復して下さい。";

class RunFailure : public ZorlanTest {
  protected:
    // A book of A to F, stored in that order: entry i (0-based) is key block i + 2.
    void make_six() { make_book({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}}); }
    // Sets next_block of the key block of entry i to block.
    void link_next(int entry, char block) {
        std::string keys = fs_.read_file("/book/ADDRESS.KEY");
        keys[static_cast<std::size_t>(36 * (entry + 1) + 4)] = block;
        fs_.write_file("/book/ADDRESS.KEY", keys);
    }
    // A book of the one entry A, in slot 2 of the record file.
    void make_one() {
        fs_.remove("/book/ADDRESS.KEY");
        fs_.remove("/book/ADDRESS.REC");
        make_book({{"A"}});
    }
    void cut(const char* path, std::size_t length) {
        fs_.write_file(path, fs_.read_file(path).substr(0, length));
    }
    // The whole run after start-up: the main menu when it started, the shutdown, the end.
    int finish(int started) {
        const int menu = started == 0 ? zorlan::run_main_menu() : 0;
        zorlan::end_program();
        return zorlan::end_of_run(started, menu);
    }
};

TEST_F(RunFailure, StartUpFailuresAreNamedWithTheFileAndWhatToDo) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string line;
    };
    const Case cases[] = {
        {"read-only record file", [this] { fs_.set_read_only("/book/ADDRESS.REC", true); },
         "/book/ADDRESS.REC が読み出し専用なので、住所録を開けません。chmod u+w "
         "/book/ADDRESS.REC で書き込めるようにして下さい。\n"},
        {"read-only key file", [this] { fs_.set_read_only("/book/ADDRESS.KEY", true); },
         "/book/ADDRESS.KEY が読み出し専用なので、住所録を開けません。chmod u+w "
         "/book/ADDRESS.KEY で書き込めるようにして下さい。\n"},
        {"read-only memo key file",
         [this] {
             fs_.write_file("/book/ZORNOTE.KEY", "");
             fs_.set_read_only("/book/ZORNOTE.KEY", true);
         },
         "/book/ZORNOTE.KEY が読み出し専用なので、住所録を開けません。chmod u+w "
         "/book/ZORNOTE.KEY で書き込めるようにして下さい。\n"},
        // Write permission alone would leave it unreadable.
        {"key file of mode 000",
         [this] {
             fs_.set_read_only("/book/ADDRESS.KEY", true);
             fs_.set_unreadable("/book/ADDRESS.KEY", true);
         },
         "/book/ADDRESS.KEY が読めないので、住所録を開けません。chmod u+rw "
         "/book/ADDRESS.KEY で読み書きできるようにして下さい。\n"},
        {"record file of mode 000",
         [this] {
             fs_.set_read_only("/book/ADDRESS.REC", true);
             fs_.set_unreadable("/book/ADDRESS.REC", true);
         },
         "/book/ADDRESS.REC が読めないので、住所録を開けません。chmod u+rw "
         "/book/ADDRESS.REC で読み書きできるようにして下さい。\n"},
        {"read-only data directory",
         [this] {
             fs_.remove("/book/ADDRESS.LCK");
             fs_.set_read_only("/book", true);
         },
         "住所録 /book/ADDRESS を確保できません。/book/ に書き込めないので /book/ADDRESS.LCK "
         "が作れません。chmod u+w /book/ で書き込めるようにして下さい。(2)\n"},
        {"missing data directory",
         [this] {
             EnvironmentBlock block;
             block.string(zortest::env_at::dbms, "/nowhere/");
             write_environment(block);
         },
         "データディレクトリ /nowhere/ がありません。zorlan.cfg の dbms を直し、zorbat -w "
         "を実行して下さい。\n"},
        {"damaged key file", [this] { link_next(0, 99); },
         std::string("/book/ADDRESS.KEY が壊れています。") + kRecover + "\n"},
        {"key file cut short in the second entry's block",
         [this] { cut("/book/ADDRESS.KEY", 36 * 2 + 10); },
         std::string("/book/ADDRESS.KEY が壊れています。") + kRecover + "\n"},
        // It would read as an empty book.
        {"key file cut to its header", [this] { cut("/book/ADDRESS.KEY", 36); },
         std::string("/book/ADDRESS.KEY が壊れています。") + kForced + "\n"},
        {"key file empty", [this] { cut("/book/ADDRESS.KEY", 0); },
         std::string("/book/ADDRESS.KEY が壊れています。") + kForced + "\n"},
        // db_open would make a new key file, and the next store would overwrite A.
        {"one entry, key file removed",
         [this] {
             make_one();
             fs_.remove("/book/ADDRESS.KEY");
         },
         std::string("/book/ADDRESS.KEY が壊れています。") + kForced + "\n"},
        {"one entry, key file empty",
         [this] {
             make_one();
             cut("/book/ADDRESS.KEY", 0);
         },
         std::string("/book/ADDRESS.KEY が壊れています。") + kForced + "\n"},
        {"one entry, key file shorter than its header",
         [this] {
             make_one();
             cut("/book/ADDRESS.KEY", 35);
         },
         std::string("/book/ADDRESS.KEY が壊れています。") + kForced + "\n"},
        {"memo key file removed beside a memo",
         [this] { fs_.write_file("/book/ZORNOTE.REC", std::string(2052 * 2, ' ')); },
         "/book/ZORNOTE.KEY が壊れています。メモのデータベースは zorbat "
         "では修復できません。控えから戻して下さい。\n"},
        {"record file cut short", [this] { cut("/book/ADDRESS.REC", 384 * 2 + 100); },
         std::string("/book/ADDRESS.REC が壊れています。") + kRecover + "\n"},
        // The first screen reads well: only the entries after the cut have no record.
        {"record file cut after the first entries", [this] { cut("/book/ADDRESS.REC", 384 * 5); },
         std::string("/book/ADDRESS.REC が壊れています。") + kRecover + "\n"},
    };
    for (const Case& c : cases) {
        zorlan::reset_run();
        fs_.set_read_only("/book", false);
        for (const char* file :
             {"/book/ADDRESS.REC", "/book/ADDRESS.KEY", "/book/ZORNOTE.REC", "/book/ZORNOTE.KEY"}) {
            fs_.set_unreadable(file, false);
            fs_.set_read_only(file, false);
            fs_.remove(file);
        }
        write_environment(EnvironmentBlock());
        make_six();
        c.damage();
        console_.err.clear();
        const bool had_keys = fs_.file_exists("/book/ADDRESS.KEY");
        const std::string records = fs_.read_file("/book/ADDRESS.REC");
        const int started = start();
        EXPECT_NE(started, 0) << c.what;
        EXPECT_EQ(finish(started), -1) << c.what;
        EXPECT_EQ(console_.err, c.line) << c.what;
        // A refused start leaves the book as it found it.
        EXPECT_EQ(fs_.file_exists("/book/ADDRESS.KEY"), had_keys) << c.what;
        EXPECT_EQ(fs_.read_file("/book/ADDRESS.REC"), records) << c.what;
    }
}

TEST_F(RunFailure, DamageMetWhileBrowsingOrListingEndsTheRun) {
    const std::string line = std::string("/book/ADDRESS.KEY が壊れています。") + kRecover + "\n";
    make_six();
    link_next(3, 99);  // D leads nowhere
    ASSERT_EQ(start(), 0);
    for (int i = 0; i < 3; ++i)
        keys_.push(keys::kRollDown);
    EXPECT_EQ(finish(0), -1);
    EXPECT_EQ(console_.err, line);
    EXPECT_EQ(keys_.remaining(), 0u);

    // A key file cut short after the first entries: the book starts, Next meets the cut.
    zorlan::reset_run();
    console_.err.clear();
    link_next(3, 5);
    cut("/book/ADDRESS.KEY", 36 * 4 + 10);
    ASSERT_EQ(start(), 0);
    for (int i = 0; i < 3; ++i)
        keys_.push(keys::kRollDown);
    EXPECT_EQ(finish(0), -1);
    EXPECT_EQ(console_.err, line);

    zorlan::reset_run();
    console_.err.clear();
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(10));
    EXPECT_EQ(finish(0), -1);
    EXPECT_EQ(console_.err, line);
}

TEST_F(RunFailure, DamageThatAnOperationWentOnFromIsToldAtTheEnd) {
    make_six();
    ASSERT_EQ(start(), 0);
    link_next(4, 99);
    // An operation walks into the damage without ending the run.
    char record[384];
    std::int16_t r = zor::db_first("/book/ADDRESS", record, 384);
    while (r == 0)
        r = zor::db_next("/book/ADDRESS", record, 384);
    ASSERT_EQ(r, zor::db_key_file_damaged);
    keys_.push(keys::kEsc);
    EXPECT_EQ(finish(0), -1);
    EXPECT_EQ(console_.err, std::string("/book/ADDRESS.KEY が壊れています。") + kRecover + "\n");
}

TEST_F(RunFailure, AFailedRunWithoutANoteStillNamesTheBook) {
    make_six();
    ASSERT_EQ(start(), 0);
    zorlan::end_program();
    EXPECT_EQ(zorlan::end_of_run(0, -1), -1);
    EXPECT_EQ(console_.err,
              "住所録 /book/ADDRESS の操作に失敗しました(-1)。zorbat -x で調べて下さい。\n");
    // A refusal that its part printed itself is not told again.
    console_.err.clear();
    EXPECT_EQ(zorlan::end_of_run(-1, 0), -1);
    EXPECT_EQ(console_.err, "");
}

TEST_F(RunFailure, TheFirstFailureIsTheOneTold) {
    make_six();
    ASSERT_EQ(start(), 0);
    zorlan::note_database_result(zor::db_record_read_failed, "/book/ADDRESS");
    zorlan::note_database_result(zor::db_key_file_damaged, "/book/ZORNOTE");
    EXPECT_EQ(zorlan::note_database_result(0, "/book/ADDRESS"), 0);
    zorlan::end_program();
    EXPECT_EQ(zorlan::end_of_run(0, -1), -1);
    EXPECT_EQ(console_.err, std::string("/book/ADDRESS.REC が読めません。壊れているおそれがあり"
                                        "ます。") +
                                kRecover + "\n");
}

TEST_F(RunFailure, AFailedWriteNamesItsCause) {
    make_six();
    ASSERT_EQ(start(), 0);
    fs_.fail_writes_after("/book/ADDRESS.KEY", 0, platform::file_error::kNoSpace);
    char byte = 0;
    // Any write through the file layer leaves its cause behind.
    const int handle = fs_.open("/book/ADDRESS.KEY", platform::OpenMode::read_write);
    fs_.write_at(handle, 0, &byte, 1);
    fs_.close(handle);
    zorlan::note_database_result(zor::db_key_write_failed, "/book/ADDRESS");
    zorlan::end_program();
    EXPECT_EQ(zorlan::end_of_run(0, -1), -1);
    EXPECT_EQ(console_.err,
              "/book/ADDRESS.KEY に書き込めません(ディスクに空きがありません)。"
              "空きと書き込みの許可を確かめて下さい。zorbat -x で調べて下さい。\n");
}

TEST_F(RunFailure, ADeleteThatCannotReachTheDiskEndsTheRun) {
    make_six();
    ASSERT_EQ(start(), 0);
    fs_.fail_syncs("/book/ADDRESS.KEY", platform::file_error::kIo);
    keys_.push(keys::function_key(4));
    keys_.push(keys::kReturn);  // the current entry, A
    EXPECT_EQ(finish(0), -1);
    EXPECT_EQ(
        console_.err,
        "住所録 /book/ADDRESS をディスクに書き込めませんでした。zorbat -x で調べて下さい。\n");
}

TEST_F(RunFailure, ASoundRunEndsWithZeroAndNoWord) {
    ASSERT_EQ(start(), 0) << "a new book";
    EXPECT_EQ(finish(0), 0);
    zorlan::reset_run();
    make_six();
    ASSERT_EQ(start(), 0);
    keys_.push(keys::kRollDown);
    keys_.push(keys::kEsc);
    EXPECT_EQ(finish(0), 0);
    EXPECT_EQ(console_.err, "");
}

}  // namespace
