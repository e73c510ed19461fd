// The book against what loses entries, through the built zorbat: a key file that cannot
// account for the record file's entries (missing, cut inside or to its header), a record
// file cut short, damaged books and their exit codes, links and other users' files where
// zorbat writes, input it would store as nothing.  Books are laid out by the tests' own
// tables and read back through their own reading of the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "tests/support/book_reader.h"
#include "tests/support/support.h"
#include "tests/zorbat/rebuild_fixture.h"

namespace {

using rebuildtest::key_file_of;
using rebuildtest::record_file_of;
using zortest::RunResult;
using zortest::sjis_run_in;
using zortest::TempDir;

constexpr int kEntries = 50;

RunResult zorbat(const TempDir& dir, const std::vector<std::string>& args) {
    return zortest::run(zortest::built_program("zorbat"), args, sjis_run_in(dir));
}

std::vector<std::string> records() {
    std::vector<std::string> out;
    for (int i = 0; i < kEntries; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "会員%03d", i);
        out.push_back(zortest::address_record({.name = name, .tel = std::to_string(i)}));
    }
    return out;
}

std::vector<std::string> names_in(const TempDir& dir) {
    zortest::Book b = zortest::read_book(zortest::read_file(dir.file("ADDRESS.KEY")),
                                         zortest::read_file(dir.file("ADDRESS.REC")));
    EXPECT_EQ(b.problem, "");
    std::vector<std::string> out;
    for (const zortest::BookEntry& e : b.entries)
        out.push_back(e.record);
    return out;
}

// A book of 50 entries as a reorganisation leaves it (blocks and slots in key order), and
// the inputs of the three writers.
class BookSafety : public ::testing::Test {
  protected:
    BookSafety() {
        keys_ = key_file_of(records());
        records_ = record_file_of(std::string(384, ' '), records());
        write_book();
        zortest::write_file(dir_.file("new.txt"), "name:新規\ntel:9\n");
        zortest::write_file(dir_.file("new.csv"), "\"新規\",\"9\"\n");
        zortest::write_file(
            dir_.file("new.vcf"),
            zortest::utf8("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:新規\r\nEND:VCARD\r\n"));
    }
    void write_book() {
        zortest::write_file(dir_.file("ADDRESS.KEY"), keys_);
        zortest::write_file(dir_.file("ADDRESS.REC"), records_);
    }
    bool unchanged(const std::string& keys) {
        return zortest::file_exists(dir_.file("ADDRESS.KEY")) == (keys != "-") &&
               (keys == "-" || zortest::read_file(dir_.file("ADDRESS.KEY")) == keys) &&
               zortest::read_file(dir_.file("ADDRESS.REC")) == records_;
    }

    TempDir dir_;
    std::string keys_, records_;
};

const std::vector<std::vector<std::string>> kWriters = {
    {"-o", "new.txt"}, {"-c", "new.csv"}, {"--import", "new.vcf"}};

const std::string kLostLine = "ADDRESS.KEY が壊れています。zorbat -@ で修復して下さい。\n";
const std::string kKeysMissing =
    "ADDRESS.KEY には ADDRESS.REC の 50 件のレコードのキーがありません。"
    "「zorbat -@」でレコードファイルから作り直せます。\n";

// A key file that cannot account for the record file's entries: missing, empty, cut inside
// its header, only the header, the header and a part block.  Every writer refuses with 255
// and the forced recovery named; -s refuses and changes nothing; -r says the check could not
// be made; -@ brings every entry back.
TEST_F(BookSafety, AKeyFileThatCannotAccountForTheRecordsIsDamageForEveryWriter) {
    if (!zortest::file_exists(zortest::built_program("zorsift"))) GTEST_SKIP() << "no zorsift";
    for (const int length : {-1, 0, 20, 36, 50}) {
        const std::string keys = length < 0 ? "-" : keys_.substr(0, std::size_t(length));
        const auto cut = [&] {
            write_book();
            if (length < 0) {
                std::remove(dir_.file("ADDRESS.KEY").c_str());
            } else {
                zortest::write_file(dir_.file("ADDRESS.KEY"), keys);
            }
        };
        for (const std::vector<std::string>& writer : kWriters) {
            cut();
            RunResult r = zorbat(dir_, writer);
            EXPECT_EQ(r.exit_code, 255) << length << writer[0];
            EXPECT_EQ(r.err, kLostLine) << length << writer[0];
            EXPECT_TRUE(unchanged(keys)) << length << writer[0];
        }
        cut();
        RunResult r = zorbat(dir_, {"-s"});
        EXPECT_EQ(r.exit_code, 255) << length;
        EXPECT_EQ(r.out, "データベース再編集  開  始\n" +
                             std::string(length < 0 ? "ADDRESS.key がありません。データベースは"
                                                      "そのままです。\n"
                                                    : "") +
                             kKeysMissing +
                             "このままでは再編成できません。データベースはそのままです。"
                             "「zorbat -@」でリカバリーして下さい。\n"
                             "データベース再編集  終  了\n")
            << length;
        EXPECT_TRUE(unchanged(keys)) << length;

        r = zorbat(dir_, {"-r"});
        EXPECT_EQ(r.exit_code, 255) << length;
        EXPECT_NE(r.out.find(kKeysMissing + "キーファイルを調べられないので、リカバリーしません"
                                            "でした。「zorbat -@」でリカバリーして下さい。\n"),
                  std::string::npos)
            << length << r.out;
        EXPECT_TRUE(unchanged(keys)) << length;

        r = zorbat(dir_, {"-x"});
        EXPECT_NE(r.out.find(kKeysMissing), std::string::npos) << length << r.out;

        r = zorbat(dir_, {"-@"});
        EXPECT_EQ(r.exit_code, 0) << length;
        EXPECT_EQ(names_in(dir_), records()) << length;
    }
}

// A record file cut short: the entries of its second half have no record.  The check names
// the first such block and is not satisfied; the writers refuse the book; -r rebuilds it
// from the records there are.
TEST_F(BookSafety, ARecordFileCutShortIsDamage) {
    if (!zortest::file_exists(zortest::built_program("zorsift"))) GTEST_SKIP() << "no zorsift";
    records_ = records_.substr(0, 384 * 26 + 100);  // 25 entries and a part of the 26th
    write_book();
    RunResult r = zorbat(dir_, {"-x"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "データベース CHECK  開  始\n" + rebuildtest::check_counts(50, 50) +
                         "キーファイルの 27 番のブロックで、レコードがレコードファイルにありません"
                         "。\nDataBase キーファイルが、正常では有りません。\n"
                         "         リカバリーを行って下さい。\n\n"
                         "データベース CHECK  終  了\n");
    for (const std::vector<std::string>& writer : kWriters) {
        r = zorbat(dir_, writer);
        EXPECT_EQ(r.exit_code, 255) << writer[0];
        EXPECT_EQ(r.err, "ADDRESS.REC が壊れています。zorbat -r で修復して下さい。\n") << writer[0];
        EXPECT_TRUE(unchanged(keys_)) << writer[0];
    }
    r = zorbat(dir_, {"-r"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The part slot of the 26th is stored with its missing bytes as blanks, which they were.
    std::vector<std::string> kept = records();
    kept.resize(26);
    EXPECT_EQ(names_in(dir_), kept);
}

// An export of a damaged book says what is wrong and how to mend it, ends with 255 and
// leaves the file it was to write as it was: a backup made by a script must not become a
// book with half its entries, or none (a key file lost reads as an empty book).
TEST_F(BookSafety, AnExportOfADamagedBookSaysSoAndLeavesItsFileAlone) {
    struct Case {
        const char* what;
        std::string keys, records;
        std::string line;
    };
    std::string damaged = keys_;
    damaged[36 * 10 + 4] = 99;  // block 11's next_block past the end of the file
    const Case cases[] = {
        {"record file cut", keys_, records_.substr(0, 384 * 26 + 100),
         "ADDRESS.REC が壊れています。zorbat -r で修復して下さい。\n"},
        {"key file empty", "", records_, kLostLine},
        {"key file missing", "-", records_, kLostLine},
        {"key file damaged", damaged, records_,
         "ADDRESS.KEY が壊れています。zorbat -r で修復して下さい。\n"},
    };
    for (const Case& c : cases) {
        zortest::write_file(dir_.file("ADDRESS.REC"), c.records);
        if (c.keys == "-") {
            std::remove(dir_.file("ADDRESS.KEY").c_str());
        } else {
            zortest::write_file(dir_.file("ADDRESS.KEY"), c.keys);
        }
        for (const char* format : {"csv", "vcard"}) {
            zortest::write_file(dir_.file("backup"), "the last backup\n");
            for (const bool to_file : {false, true}) {
                std::vector<std::string> args = {"--export", format};
                if (to_file) args.push_back("backup");
                RunResult r = zorbat(dir_, args);
                EXPECT_EQ(r.exit_code, 255) << c.what << format << to_file;
                EXPECT_EQ(r.err, c.line) << c.what << format << to_file;
                EXPECT_EQ(zortest::read_file(dir_.file("backup")), "the last backup\n")
                    << c.what << format;
            }
        }
    }
}

// A damaged key file: nothing is stored, the line names the way to mend it, and the run
// ends with 255 (a script must not carry on as if the entries were in); the import counts
// nothing.
TEST_F(BookSafety, ARegistrationIntoADamagedBookEndsWith255) {
    if (!zortest::file_exists(zortest::built_program("zorsift"))) GTEST_SKIP() << "no zorsift";
    keys_[36 * 10 + 4] = 99;  // block 11's next_block past the end of the file
    write_book();
    for (const std::vector<std::string>& writer : kWriters) {
        RunResult r = zorbat(dir_, writer);
        EXPECT_EQ(r.exit_code, 255) << writer[0];
        EXPECT_NE(r.err.find("ADDRESS.KEY が壊れています。zorbat -r で修復して下さい。\n"),
                  std::string::npos)
            << writer[0] << r.err;
        EXPECT_EQ(r.out.find("-1 件"), std::string::npos) << writer[0] << r.out;
        EXPECT_TRUE(unchanged(keys_)) << writer[0];
    }
    RunResult r = zorbat(dir_, {"--import", "new.vcf"});
    EXPECT_NE(r.out.find("取り込み 0 件"), std::string::npos) << r.out;
}

// ADDRESS.LCK is emptied whenever a lock is given back: a link under its name (to a file of
// the book, say) or a file with a second name is refused, and its target kept.
TEST_F(BookSafety, ALockFileThatIsALinkIsRefused) {
    for (const bool symbolic : {true, false}) {
        std::remove(dir_.file("ADDRESS.LCK").c_str());
        if (symbolic) {
            zortest::make_symlink(dir_.file("ADDRESS.REC"), dir_.file("ADDRESS.LCK"));
        } else {
            zortest::make_hard_link(dir_.file("ADDRESS.REC"), dir_.file("ADDRESS.LCK"));
        }
        RunResult r = zorbat(dir_, {"-o", "new.txt"});
        EXPECT_EQ(r.exit_code, 255) << symbolic;
        EXPECT_EQ(r.err, "住所録 " + dir_.file("ADDRESS") + " を確保できません。" +
                             dir_.file("ADDRESS.LCK") +
                             " がリンクか、このユーザーのふつうのファイルではありません。"
                             "確かめて消してから実行して下さい。\n")
            << symbolic;
        EXPECT_TRUE(unchanged(keys_)) << symbolic;
    }
}

// Ctrl-C while a writer holds the book: the lock goes with the process, and so do its words.
TEST_F(BookSafety, ABreakEmptiesTheLockFile) {
    zortest::make_fifo(dir_.file("wait.fifo"));  // the job waits here, the lock held
    zortest::RunOptions options = sjis_run_in(dir_);
    options.signal = zortest::interrupt_signal();
    options.signal_after_us = 1000000;
    RunResult r = zortest::run(zortest::built_program("zorbat"), {"-o", "wait.fifo"}, options);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_TRUE(zortest::file_exists(dir_.file("ADDRESS.LCK")));
    EXPECT_EQ(zortest::read_file(dir_.file("ADDRESS.LCK")), "");
}

// UTF-16 input (Excel's "Unicode text", PowerShell) reads as no entry at all: it is refused
// before anything is stored, with the conversion that makes it readable.
TEST_F(BookSafety, Utf16InputIsRefusedWithItsConversion) {
    if (!zortest::file_exists(zortest::built_program("zorsift"))) GTEST_SKIP() << "no zorsift";
    const std::string text = "\"Abe\",\"03-1111\"\r\n\"Ito\",\"03-2222\"\r\n";
    const auto utf16 = [&](bool big_endian) {
        std::string out;
        for (char c : text) {
            out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return out;
    };
    struct Case {
        std::string bytes;
        const char* codeset;
    };
    const Case cases[] = {{"\xFF\xFE" + utf16(false), "UTF-16"},
                          {"\xFE\xFF" + utf16(true), "UTF-16"},
                          {utf16(false), "UTF-16LE"},
                          {utf16(true), "UTF-16BE"}};
    for (const Case& c : cases) {
        for (const char* option : {"-c", "-o"}) {
            zortest::write_file(dir_.file("in.csv"), c.bytes);
            RunResult r = zorbat(dir_, {option, "in.csv"});
            EXPECT_EQ(r.exit_code, 255) << c.codeset << option;
            EXPECT_EQ(r.err, std::string("in.csv は UTF-16 のファイルです。何も登録しません。"
                                         "変換してから登録して下さい:  iconv -f ") +
                                 c.codeset + " -t CP932 in.csv > in.csv.sjis\n")
                << c.codeset << option;
            EXPECT_TRUE(unchanged(keys_)) << c.codeset << option;
        }
    }
}

// The files the programs keep beside the book are never an export's file: a marker would
// stop every program at its next start, a new file be taken for the rebuilt book.
TEST_F(BookSafety, TheExportRefusesEveryFileKeptBesideTheBook) {
    for (const char* name : {"ADDRESS.INS", "ADDRESS.BLD", "ADDRESS.$$$", "ADDRESS.NRC",
                             "ADDRESS.NKY", "address.ins"}) {
        RunResult r = zorbat(dir_, {"--export", "csv", name});
        EXPECT_EQ(r.exit_code, 255) << name;
        EXPECT_FALSE(zortest::file_exists(dir_.file(name))) << name;
    }
    RunResult r = zorbat(dir_, {"-x"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

}  // namespace
