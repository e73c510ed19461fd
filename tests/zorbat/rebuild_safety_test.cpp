// The rebuilds never lose the book: a work copy that cannot be made or differs stops them
// before anything changes; a disk that fills while the new files are built leaves the book
// as it was; a rebuild left unfinished is reported to every other job and finished by its
// own command.
#include "platform/os/forwarding_file_system.h"
#include "tests/zorbat/rebuild_fixture.h"
#include "zorbat/base/run_state.h"

namespace rebuildtest {
namespace {

// The tel values "1" to "4" in the tests make the records differ in more than their names, so a
// comparison of bytes also notices swapped records.
std::string record(const std::string& name, const std::string& tel = "") {
    return zortest::address_record({.name = name, .tel = tel});
}

class Safety : public RebuildTest {
  protected:
    // The stores fill blocks and slots 2 to 5 in this order. Deleting PPP takes it off the key
    // chain but leaves its slot in the record file. So -s counts 4 records and keeps 3, while a
    // recovery, which reads the slots, brings PPP back.
    void SetUp() override {
        RebuildTest::SetUp();
        make_book({record("MMM", "1"), record("CCC", "2"), record("XXX", "3"), record("PPP", "4")},
                  {padded("PPP")});
        // Taken after make_book, which rewrites slot 1 with the password table as its last step.
        original_key = key_file();
        original_records = record_file();
    }
    // Compares whole files with the state after SetUp. A test that alters the book itself has to
    // compare with its own bytes instead.
    void expect_untouched() {
        EXPECT_EQ(key_file(), original_key);
        EXPECT_EQ(record_file(), original_records);
    }
    std::string original_key, original_records;
};

TEST_F(Safety, AWorkCopyThatIsNotMadeStopsTheJobFirst) {
    processes.run_builtins = false;  // the copy does nothing, whatever it answers
    EXPECT_EQ(zorbat("-s"), -1) << "the book was not rebuilt";
    EXPECT_EQ(console.out,
              "\033*データベース再編集  開  始\n"
              "作業ファイル /scratch/zornew.key が作れませんでした。データベースはそのままです。\n"
              "データベース再編集  終  了\n");
    expect_untouched();
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // One command means that the job gave up at the key file and did not go on to copy the record
    // file.
    ASSERT_EQ(processes.commands.size(), 1u);
    EXPECT_EQ(processes.commands[0].program, "copy");
    EXPECT_EQ(processes.commands[0].args,
              (std::vector<std::string>{"/data/ADDRESS.key", "/scratch/zornew.key"}));
    EXPECT_EQ(processes.commands[0].output.kind, platform::Redirect::Kind::null);
}

TEST_F(Safety, AWorkCopyThatDiffersStopsTheJobFirst) {
    processes.run_builtins = false;
    // Takes the place of the built-in copy: args[0] is the source, args[1] the target. The copy
    // keeps its length and the command answers 0, so the damage shows only when the contents are
    // compared.
    processes.on_command = [&](const platform::CommandRequest& r) {
        std::string bytes = fs.read_file(r.args[0]);
        bytes[bytes.size() / 2] ^= 1;  // one bit lost on the way
        fs.write_file(r.args[1], bytes);
        return 0;
    };
    EXPECT_EQ(zorbat("-@"), -1) << "the book was not rebuilt";
    EXPECT_NE(
        console.out.find(
            "作業ファイル /scratch/zorfix が作れませんでした。データベースはそのままです。\n"),
        std::string::npos);
    expect_untouched();
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Safety, AMissingBookFileIsNamed) {
    fs.remove(kKeyFile);
    EXPECT_EQ(zorbat("-s"), -1) << "the book was not rebuilt";
    EXPECT_NE(console.out.find("/data/ADDRESS.key がありません。データベースはそのままです。\n"),
              std::string::npos);
    // The key file is gone, so expect_untouched cannot be used here; the record file is compared
    // alone.
    EXPECT_EQ(record_file(), original_records);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Safety, AFullDiskLeavesTheBookAsItWasAndTheCommandRepeatsIt) {
    for (const char* file : {"/data/ADDRESS.NRC", "/data/ADDRESS.NKY"}) {
        // With 0 the file takes no data at all. Both new files get their turn, and the report must
        // be the same whichever one fails.
        fs.fail_writes_after(file, 0, platform::file_error::kNoSpace);
        EXPECT_EQ(zorbat("-s"), -1) << "the book was not rebuilt";
        EXPECT_EQ(console.out,
                  "\033*データベース再編集  開  始\n"
                  "データ件数 :      4件  再編成件数 :      3件\n"
                  "Done..  ･     0%\n"
                  "database put error\n"
                  "再編成は終わりませんでした。データベースは元のままです。\n"
                  "作業ファイル /scratch/zornew.key と /scratch/zornew.rec は残してあります。"
                  "「zorbat -s」でやり直して下さい。\n"
                  "データベース再編集  終  了\n")
            << file;
        expect_untouched();
        // The work copies stay for the repeat, but the half-built files and the marker are gone.
        // The second pass therefore also starts over work copies left by the first.
        EXPECT_EQ(leftovers(),
                  (std::vector<std::string>{"/scratch/zornew.key", "/scratch/zornew.rec"}));
        // Lifts the limit, so that the next pass fails at its own file and the last -s can
        // succeed.
        fs.fail_writes_after(file, -1);
    }
    EXPECT_EQ(zorbat("-s"), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{padded("CCC"), padded("MMM"), padded("XXX")}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Safety, AnUnfinishedRebuildIsReportedAndItsOwnCommandStartsItAgain) {
    // The marker's second line names the job that was running. That option alone may go on: even
    // -r, a recovery too, is refused in the loop below.
    fs.write_file("/data/ADDRESS.BLD", "zorbat rebuild\njob -@\nend\n");
    fs.write_file("/data/ADDRESS.NRC", "half");
    const char* pending =
        "/data/ADDRESS のリカバリーが途中で止まっています。「zorbat -@」で完了させて下さい。\n";
    for (const char* other : {"-x", "-s", "-r"}) {
        EXPECT_EQ(zorbat(other), -1) << other;
        EXPECT_EQ(console.err, pending) << other;
    }
    fs.write_file("in.txt", "name:NEW\n");
    // The zorbat helper takes a single option and clears the console itself. This call passes two
    // arguments directly, so the old message has to be cleared by hand.
    console.err.clear();
    EXPECT_EQ(zorbat::zorbat_main({"-o", "in.txt"}), -1);
    EXPECT_EQ(console.err, pending);
    expect_untouched();

    EXPECT_EQ(zorbat("-@"), 0);
    EXPECT_EQ(console.out.substr(0, console.out.find("データ件数")),
              "\033*データベース 強制リカバリー  開  始\n"
              "途中で止まったリカバリーを、初めからやり直します。\n"
              "\nデーターベースの、リカバリーを行います。\n");
    // PPP is back because the job started again from the slots; "half" in the .NRC file was not
    // used.
    EXPECT_EQ(names(), (std::vector<std::string>{padded("CCC"), padded("MMM"), padded("PPP"),
                                                 padded("XXX")}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_EQ(zorbat("-x"), 0);
}

TEST_F(Safety, ARebuildStillRunningIsNamedByItsLock) {
    fs.write_file("/data/ADDRESS.BLD", "zorbat rebuild\njob -s\nend\n");
    std::string holder;
    // With the marker present and the lock held, the job counts as running, not as stopped. Once
    // the lock is released, the same marker is reported as unfinished.
    int other = fs.lock("/data/ADDRESS.LCK", "zorbat", holder);
    ASSERT_GE(other, 0);
    EXPECT_EQ(zorbat("-x"), -1);  // the check takes no lock of its own
    EXPECT_NE(console.err.find("/data/ADDRESS は zorbat (pid "), std::string::npos) << console.err;
    EXPECT_NE(console.err.find("が使用中です。"), std::string::npos) << console.err;
    fs.unlock(other);
    EXPECT_EQ(zorbat("-x"), -1);
    EXPECT_EQ(console.err,
              "/data/ADDRESS の再編成が途中で止まっています。「zorbat -s」で完了させて下さい。\n");
    EXPECT_FALSE(fs.locked("/data/ADDRESS.LCK"));
}

TEST_F(Safety, AMarkerThatIsNotOursIsLeftForAPerson) {
    fs.write_file("/data/ADDRESS.INS", "something else\n");
    EXPECT_EQ(zorbat("-s"), -1);
    EXPECT_EQ(console.err,
              "/data/ADDRESS.INS が読めません。途中で止まった再編成かリカバリーの印です。"
              "中を確かめて下さい。\n");
    EXPECT_TRUE(fs.file_exists("/data/ADDRESS.INS"));
    expect_untouched();
}

TEST_F(Safety, TheReorganisationRefusesAChainItCannotFollow) {
    // Block 2 (MMM) comes back to block 3 (CCC), which the chain has passed: what lies
    // beyond would be lost.
    std::string keys = original_key;
    // The header takes 36 bytes and so does each block, so block 2 starts at 36 and its next link
    // lies 4 bytes in. The chain 3, 2, 4 becomes 3, 2, 3, and block 4 (XXX) is no longer reached.
    keys.replace(36 + 4, 4, le32(3));
    fs.write_file(kKeyFile, keys);
    EXPECT_EQ(zorbat("-s"), -1) << "the book was not rebuilt";
    EXPECT_EQ(console.out,
              "\033*データベース再編集  開  始\n"
              "キーファイルの 3 番のブロックで、キーの連鎖が一度通ったブロックに戻っています。\n"
              "このままでは再編成できません。データベースはそのままです。"
              "「zorbat -@」でリカバリーして下さい。\n"
              "データベース再編集  終  了\n");
    EXPECT_EQ(key_file(), keys);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // The check at the start of -r finds the damage, so the recovery runs. It reads the slots, not
    // the broken chain, and so finds XXX and the deleted PPP.
    EXPECT_EQ(zorbat("-r"), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{padded("CCC"), padded("MMM"), padded("PPP"),
                                                 padded("XXX")}));
}

// A file layer that refuses to put anything in place of the book's files.
class NoRenames : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    // Looks at the target name alone, with upper-case endings, so building .NKY and .NRC is not
    // disturbed and the failure comes at the last step.
    int rename(std::string_view from, std::string_view to) override {
        if (refuse && to.find("ADDRESS.") != std::string_view::npos &&
            (to.ends_with(".KEY") || to.ends_with(".REC"))) {
            return -1;
        }
        return ForwardingFileSystem::rename(from, to);
    }
    bool refuse = true;
};

TEST_F(Safety, NewFilesThatCannotBePutInPlaceWaitForTheCommand) {
    NoRenames refusing(fs);
    {
        platform::ScopedFileSystem scoped(refusing);
        EXPECT_EQ(zorbat("-s"), -1) << "the book was not rebuilt";
    }
    EXPECT_NE(
        console.out.find("再編成の仕上げができませんでした。新しいファイルは /data/ADDRESS.NKY と "
                         "/data/ADDRESS.NRC にあります。\n作業ファイル /scratch/zornew.key と "
                         "/scratch/zornew.rec は残してあります。「zorbat -s」で仕上げて下さい。\n"),
        std::string::npos)
        << console.out;
    // The .INS marker says that the new files are complete and only wait to be put in place. The
    // next -s therefore prints no counts and no bar: it finishes without building again.
    EXPECT_TRUE(fs.file_exists("/data/ADDRESS.INS"));
    EXPECT_EQ(zorbat("-x"), -1);
    EXPECT_EQ(zorbat("-s"), 0);
    EXPECT_EQ(console.out,
              "\033*データベース再編集  開  始\n途中で止まった再編成を仕上げました。\n"
              "データベース再編集  終  了\n");
    EXPECT_EQ(names(), (std::vector<std::string>{padded("CCC"), padded("MMM"), padded("XXX")}));
    // Slot 1 and the three live entries; the slot of PPP is dropped.
    EXPECT_EQ(record_file().size(), 4u * 384);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A break while the new files are built runs the end sequence (as zorbat's handler does) and
// says what was left and how to finish.
class BreakWhileBuilding : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    // A type of its own, so that EXPECT_THROW cannot be satisfied by some other exception.
    struct Broken {};
    // Remembers the handle because write_at is given no path.
    int open(std::string_view path, platform::OpenMode mode) override {
        int handle = ForwardingFileSystem::open(path, mode);
        if (path.ends_with(".NRC")) new_records = handle;
        return handle;
    }
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        std::int64_t n = ForwardingFileSystem::write_at(handle, offset, buffer, size);
        // The write has already been passed on and the one at offset 0 is let through, so the
        // break leaves a partly filled file behind.
        if (handle == new_records && offset > 0) {  // the new record file is being filled
            zorbat::end_sequence();
            // Stands in for the end of the process: without it the job would carry on after its
            // end sequence.
            throw Broken{};
        }
        return n;
    }
    int new_records = -1;
};

TEST_F(Safety, ABreakSaysWhatWasKeptAndWhichCommandFinishes) {
    std::string many;
    // The 3000 slots add 1,152,000 bytes, so that the new record file also gets writes beyond
    // offset 0. Each record is scrambled by itself, since the index starts again at 0 in every
    // slot. They have no key blocks, so -@ is needed to find them.
    for (int i = 0; i < 3000; ++i)
        many += scrambled(record("Z" + std::to_string(10000 + i)));
    fs.write_file(kRecordFile, original_records + many);
    BreakWhileBuilding breaking(fs);
    {
        platform::ScopedFileSystem scoped(breaking);
        EXPECT_THROW(zorbat("-@"), BreakWhileBuilding::Broken);
    }
    // The exception left the job with the book lock still held. It must be released before the
    // next jobs, which would otherwise find the book in use.
    fs.unlock(zorbat::run_state().book_lock);
    EXPECT_TRUE(console.out.ends_with(
        "リカバリーは途中で止まりました。作業ファイル /scratch/zorfix は残してあります。\n"
        "「zorbat -@」で完了させて下さい。\n"
        "データベース 強制リカバリー  終  了\n"))
        << console.out;
    EXPECT_EQ(zorbat("-x"), -1);
    EXPECT_EQ(zorbat("-@"), 0);
    // The 3000 added slots and the four of SetUp, PPP included.
    EXPECT_EQ(book().entries.size(), 3004u);
}

}  // namespace
}  // namespace rebuildtest
