// The interchange in-process on the in-memory file system: the one flush at the end of an
// import, and what a failed write or flush leaves behind.
#include <gtest/gtest.h>

#include "platform/testing/fake_machine.h"
#include "tests/support/book_reader.h"
#include "zorbat/base/run_state.h"
#include "zorbat/driver.h"

namespace {

class Interchange : public ::testing::Test, protected platform::FakeMachine {
  protected:
    void SetUp() override {
        env.set_own_path("/zorbat");
        fs.write_file("cards.vcf",
                      "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nFN:B\r\nTEL:1\r\nEND:VCARD\r\n");
    }
    int run(const std::vector<std::string>& words) {
        console.out.clear();
        console.err.clear();
        return zorbat::zorbat_main(words);
    }
};

TEST_F(Interchange, AnImportFlushesTheBookOnceAtItsEnd) {
    ASSERT_EQ(run({"--import", "cards.vcf"}), 0) << console.err;
    EXPECT_EQ(fs.unsynced_writes("ADDRESS.REC"), 0);
    EXPECT_EQ(fs.unsynced_writes("ADDRESS.KEY"), 0);
    int flushes = 0;
    for (const std::string& synced : fs.syncs())
        flushes += synced == "ADDRESS.REC" || synced == "ADDRESS.KEY";
    EXPECT_EQ(flushes, 2) << "each file once";
    zortest::Book book =
        zortest::read_book(fs.read_file("ADDRESS.KEY"), fs.read_file("ADDRESS.REC"));
    EXPECT_EQ(book.problem, "");
    EXPECT_EQ(book.entries.size(), 2u);
}

TEST_F(Interchange, AFailedFlushOrStoreIsSaidAndEndsWith255) {
    fs.fail_syncs("ADDRESS.REC", platform::file_error::kIo);
    EXPECT_EQ(run({"--import", "cards.vcf"}), zorbat::kExitFailed);
    EXPECT_EQ(console.err, "ADDRESS: 登録した内容をディスクに書き込めませんでした。(-14)\n");

    platform::MemoryFileSystem full;
    platform::ScopedFileSystem scoped{full};
    full.write_file("cards.vcf", fs.read_file("cards.vcf"));
    full.fail_writes_after("ADDRESS.REC", 0, platform::file_error::kNoSpace);
    EXPECT_EQ(run({"--import", "cards.vcf"}), zorbat::kExitFailed);
    EXPECT_NE(console.err.find("登録できませんでした。"), std::string::npos) << console.err;
}

// An input that could not be read to its end is no success: nothing is stored, and the
// failure is said and ends with 255.  The standard input (--import -) is read as a file is.
TEST_F(Interchange, AnInputReadOnlyInPartIsNoSuccess) {
    fs.fail_reads_after("cards.vcf", 0, platform::file_error::kIo);
    EXPECT_EQ(run({"--import", "cards.vcf"}), zorbat::kExitFailed);
    EXPECT_EQ(console.err, "cards.vcf が読めません。\n");
    EXPECT_EQ(console.out.find("取り込み"), std::string::npos) << console.out;
    EXPECT_FALSE(fs.file_exists("ADDRESS.KEY"));

    console.in_bytes = "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n";
    console.in_fails = true;
    EXPECT_EQ(run({"--import", "-"}), zorbat::kExitFailed);
    EXPECT_EQ(console.err, "標準入力 が読めません。\n");
    console.in_fails = false;
    EXPECT_EQ(run({"--import", "-"}), 0) << console.err;
    EXPECT_NE(console.out.find("取り込み 1 件"), std::string::npos) << console.out;
}

// What becomes of the cards of one name in a file: the ones not stored are named, and only
// the stored card's characters without a Shift-JIS form count as 〓.
TEST_F(Interchange, DuplicatesInTheFileNameTheCardsThatWereNotStored) {
    auto card = [](const char* name, const std::string& note) {
        return "BEGIN:VCARD\r\nFN:" + std::string(name) + "\r\nNOTE:" + note + "\r\nEND:VCARD\r\n";
    };
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600 in UTF-8: no Shift-JIS form
    const std::string aaa_twice =
        card("AAA", smile) + card("BBB", "b") + card("AAA", smile + smile);
    struct Case {
        const char* what;
        std::string cards;
        bool replace;
        std::string out;
    } cases[] = {
        {"the first card is stored", aaa_twice, false,
         "重複 AAA (9 行目): 登録しませんでした\n"
         "取り込み 2 件 (置き換え 0 件)、重複 1 件 (登録せず)、切り詰め 0 項目、〓 1 文字、"
         "読み飛ばし 0 件\n"},
        {"--replace stores the last", aaa_twice, true,
         "重複 AAA (1 行目): 置き換えました\n"
         "取り込み 2 件 (置き換え 0 件)、重複 1 件 (置き換え)、切り詰め 0 項目、〓 2 文字、"
         "読み飛ばし 0 件\n"},
        {"--replace of three", card("AAA", "1") + card("AAA", "2") + card("AAA", "3"), true,
         "重複 AAA (1 行目): 置き換えました\n重複 AAA (5 行目): 置き換えました\n"
         "取り込み 1 件 (置き換え 0 件)、重複 2 件 (置き換え)、切り詰め 0 項目、〓 0 文字、"
         "読み飛ばし 0 件\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MemoryFileSystem empty;
        platform::ScopedFileSystem scoped{empty};
        empty.write_file("cards.vcf", c.cards);
        std::vector<std::string> words = {"--import", "cards.vcf"};
        if (c.replace) words.push_back("--replace");
        EXPECT_EQ(run(words), 0) << console.err;
        EXPECT_EQ(console.out,
                  "住所録がないので、新しく作ります: /ADDRESS (.KEY, .REC)\n"
                  "  どのディレクトリからも使える住所録は zorbat --new-book で作れます。\n" +
                      c.out);
    }
}

// An export that cannot be written to its end leaves no file, and a break leaves none
// either: a part of the book in the clear is of no use to anyone.
TEST_F(Interchange, AnExportThatDidNotEndLeavesNoFile) {
    ASSERT_EQ(run({"--import", "cards.vcf"}), 0);
    fs.limit_space(0);
    EXPECT_EQ(run({"--export", "vcard", "out.vcf"}), zorbat::kExitFailed);
    fs.limit_space(-1);
    EXPECT_EQ(console.err, "out.vcf に書き込めません。\n");
    EXPECT_FALSE(fs.file_exists("out.vcf"));

    fs.write_file("partial.csv", "NAME,TEL\r\nA,");
    zorbat::run_state().partial_export = "partial.csv";
    zorbat::end_sequence();  // as the break handler runs it
    EXPECT_FALSE(fs.file_exists("partial.csv"));
    EXPECT_EQ(zorbat::run_state().partial_export, "");
}

// FILE is never a file of the book, however it is spelt: the book stays as it was.
TEST_F(Interchange, AnExportIsNeverWrittenOverTheBook) {
    ASSERT_EQ(run({"--import", "cards.vcf"}), 0);
    fs.write_file("ZORNOTE.KEY", "note key");
    fs.write_file("ADDRESS.LCK", "");
    const char* const book[] = {"ADDRESS.KEY", "ADDRESS.REC", "ZORNOTE.KEY", "ADDRESS.LCK"};
    std::vector<std::string> before;
    for (const char* f : book)
        before.push_back(fs.read_file(f));
    for (const char* format : {"vcard", "csv"}) {
        for (const char* name : {"address.rec", "ADDRESS.KEY", "zornote.key", "Address.Lck"}) {
            SCOPED_TRACE(std::string(format) + " " + name);
            EXPECT_EQ(run({"--export", format, name}), zorbat::kExitFailed);
            EXPECT_EQ(console.err,
                      std::string(name) + " は住所録のファイルです。書き出しませんでした。\n");
            EXPECT_EQ(console.out, "");
        }
    }
    for (std::size_t i = 0; i < std::size(book); ++i)
        EXPECT_EQ(fs.read_file(book[i]), before[i]) << book[i];
}

// An export is written beside FILE and takes its place when whole: one that fails leaves an
// existing FILE as it was and no file of its own.
TEST_F(Interchange, AnExportReplacesAFileOnlyWhenWhole) {
    std::string cards;  // more than one piece of output
    for (int i = 0; i < 1000; ++i)
        cards += "BEGIN:VCARD\r\nFN:N" + std::to_string(i) + "\r\nTEL:03-1234\r\nEND:VCARD\r\n";
    fs.write_file("many.vcf", cards);
    ASSERT_EQ(run({"--import", "many.vcf"}), 0);
    fs.write_file("out.vcf", "the user's own file");
    fs.start_recording();
    fs.stop_writing_after(1);
    EXPECT_EQ(run({"--export", "vcard", "out.vcf"}), zorbat::kExitFailed);
    fs.stop_writing_after(-1);
    fs.stop_recording();
    EXPECT_EQ(console.err, "out.vcf に書き込めません。\n");
    EXPECT_EQ(fs.read_file("out.vcf"), "the user's own file");
    ASSERT_EQ(fs.writes().size(), 1u);
    EXPECT_FALSE(fs.file_exists(fs.writes()[0].path)) << fs.writes()[0].path;

    fs.start_recording();
    EXPECT_EQ(run({"--export", "vcard", "out.vcf"}), 0);
    fs.stop_recording();
    EXPECT_TRUE(fs.read_file("out.vcf").starts_with("BEGIN:VCARD\r\n"));
    ASSERT_FALSE(fs.writes().empty());
    EXPECT_FALSE(fs.file_exists(fs.writes()[0].path)) << fs.writes()[0].path << " is out.vcf now";
    EXPECT_EQ(fs.unsynced_writes("out.vcf"), 0) << "on the disk before it takes the name";
}

}  // namespace
