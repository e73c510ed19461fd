// Bulk registration in-process on the in-memory file system; the books are read back
// through an independent reading of the file layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/testing/fake_machine.h"
#include "tests/support/book_reader.h"
#include "zorbat/driver.h"

namespace {

using zortest::Fields;

std::string padded(const std::string& name) {
    return name + std::string(24 - name.size(), ' ');
}

// What zorsift /S /V makes of the lines: sorted (letters without case), blank-padded to the
// longest line, each ended by CR LF.
std::string sorted_like_zorsift(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0, longest = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        longest = std::max(longest, lines.back().size());
        start = end + 1;
    }
    for (std::string& l : lines)
        l += std::string(longest - l.size(), ' ');
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        std::string x = lower(a), y = lower(b);
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
                return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
            });
    });
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

class Registration : public ::testing::Test, protected platform::FakeMachine {
  protected:
    void SetUp() override {
        fs.make_directory("/zor");
        fs.make_directory("/data");
        fs.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\n");
        env.set_own_path("/zor/zorbat");
        processes.on_command = [&](const platform::CommandRequest& r) {
            fs.write_file(r.args[3], sorted_like_zorsift(fs.read_file(r.args[2])));
            return 0;
        };
    }
    int run(const char* option, const std::string& input) {
        fs.write_file("input.txt", input);
        console.out.clear();
        console.err.clear();
        return zorbat::zorbat_main({option, "input.txt"});
    }
    zortest::Book book() {
        return zortest::read_book(fs.read_file("/data/ADDRESS.KEY"),
                                  fs.read_file("/data/ADDRESS.REC"));
    }
    // The progress lines between the banners.
    std::string progress() {
        std::size_t first = console.out.find('\n') + 1;
        std::size_t last = console.out.rfind('\n', console.out.size() - 2) + 1;
        std::string lines = console.out.substr(first, last - first);
        std::size_t sort_end = lines.find("CSV Input File Sort End\n");
        return sort_end == std::string::npos ? lines : lines.substr(sort_end + 24);
    }
};

// A name of blanks would be no entry to the screens (Next wraps onto it, the prompts
// ignore it): the entry is skipped with its fields, and a line says which.
TEST_F(Registration, TaggedEntryWithABlankNameIsSkipped) {
    EXPECT_EQ(run("-o", "name:\ntel:0123\nname:A\ntel:1\nname:   \r\nfax:2\nname:B\n"), 0);
    const std::string blanks(32, ' ');
    EXPECT_EQ(progress(), blanks + " 登録しません(1 行目の name: に氏名がありません)\n" +
                              padded("A") + "         登録\n" + blanks +
                              " 登録しません(5 行目の name: に氏名がありません)\n" + padded("B") +
                              "         登録\n");
    zortest::Book b = book();
    ASSERT_EQ(b.problem, "");
    ASSERT_EQ(b.entries.size(), 2u);
    EXPECT_EQ(b.entries[0].record, zortest::address_record({.name = "A", .tel = "1"}));
    EXPECT_EQ(b.entries[1].record, zortest::address_record({.name = "B"}));
}

// Files made on Windows hold 髙, 﨑 and ⅰ at lead bytes FAh-FCh; they are stored as the
// NEC-selected codes that the screens show and typing gives.
TEST_F(Registration, WindowsKanjiAreStoredInTheirNecSelectedCodes) {
    const std::string windows = "\xFB\xFC\x8B\xB4\xFA\xB1";  // 髙橋﨑
    const std::string nec = "\xEE\xE0\x8B\xB4\xED\x95";
    EXPECT_EQ(run("-o", "name:" + windows + "\nadr1:\xFA\x40\n"), 0);
    EXPECT_EQ(run("-c", "\"" + windows + "X\",\"1\"\n"), 0);
    zortest::Book b = book();
    ASSERT_EQ(b.problem, "");
    ASSERT_EQ(b.entries.size(), 2u);
    EXPECT_EQ(b.entries[0].record, zortest::address_record({.name = nec, .adr1 = "\xEE\xEF"}));
    EXPECT_EQ(b.entries[1].record, zortest::address_record({.name = nec + "X", .tel = "1"}));
    EXPECT_NE(progress().find(padded(nec + "X")), std::string::npos) << progress();
}

TEST_F(Registration, TaggedRules) {
    const std::string kanji12 = "一二三四五六七八九十百千";
    std::string input =
        "tel:lost before the first name\r\n"
        "name:山田太郎\r\n"
        "tel:03-1111\r\n"
        "fax:03-2222\r\n"
        "no:100-0001\r\n"
        "adr1:東京都千代田区\r\n"
        "adr2:一丁目\r\n"
        "bik1:友人\r\n"
        "bik2:テニス\r\n"
        "flag:A\r\n"
        "fax:03-4444\r\n"
        "; a comment, and a line that is no tag\r\n"
        "Name:nobody\r\n"
        "name: 佐藤花子\r\n"
        "flag:\r\n"
        "name:鈴木\r\n"
        "flag:AB\r\n"
        "tel:" +
        std::string(20, '9') +
        "\r\n"
        "name:ABCDEFGHIJKLMNOPQRSTUVWXYZabcd\r\n"
        "name:a" +
        kanji12 +
        "\r\n"
        "name:山田太郎\r\n"
        "tel:09-9999";  // the last line without its line end
    EXPECT_EQ(run("-o", input), 0);
    EXPECT_EQ(progress(), padded("山田太郎") + "         登録\n" + padded(" 佐藤花子") +
                              "         登録\n" + padded("鈴木") + "         登録\n" +
                              "ABCDEFGHIJKLMNOPQRSTUVWX         登録\n" +
                              padded("a" + kanji12.substr(0, 22)) + "         登録\n" +
                              padded("山田太郎") + "         登録\n");
    zortest::Book b = book();
    ASSERT_EQ(b.problem, "");
    std::vector<std::string> expected = {
        zortest::address_record({.name = " 佐藤花子"}),
        zortest::address_record({.name = "ABCDEFGHIJKLMNOPQRSTUVWX"}),
        zortest::address_record({.name = "a" + kanji12.substr(0, 22)}),
        zortest::address_record({.name = "山田太郎", .tel = "09-9999"}),
        zortest::address_record({.name = "鈴木", .tel = std::string(16, '9')}),
    };
    ASSERT_EQ(b.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(b.entries[i].record, expected[i]) << i;
}

TEST_F(Registration, TaggedFieldsAndFlag) {
    EXPECT_EQ(run("-o",
                  "name:山田太郎\ntel:03-1111\nfax:03-2222\nno:100-0001\nadr1:東京都千代田区\n"
                  "adr2:一丁目\nbik1:友人\nbik2:テニス\nflag:A\nfax:044\n"),
              0);
    zortest::Book b = book();
    ASSERT_EQ(b.entries.size(), 1u);
    EXPECT_EQ(b.entries[0].record,
              zortest::address_record({"山田太郎", "03-1111", "044", "100-0001", "東京都千代田区",
                                       "一丁目", "友人", "テニス", 'A'}));
}

TEST_F(Registration, CsvInSortedOrderTheLaterSortedLineWins) {
    std::string input =
        "\"yamada\",\"03-1\",\"06-1\"\n"
        "\"Abe\",\"011\"\n"
        "\"   \",\"03-222\"\n"  // a name of blanks: skipped, named by its line here
        "\"yamada\",\"03-2\"\n"
        "\"\",\"no name\"\n"
        "\"bad\"x\",\"1\"\n"
        "\"\"\n"  // empty names, padded by the sort
        ",\n"
        "7,\"kato\",,,,,,,,G\n"
        "\"   \",\"03-222\"\n";
    EXPECT_EQ(run("-c", input), 0);
    const std::string blanks(32, ' ');
    EXPECT_EQ(progress(), blanks + " 登録しません(3 行目に氏名がありません)\n" + blanks +
                              " 登録しません(10 行目に氏名がありません)\n" + padded("Abe") +
                              "         登録\n" + padded("badx") + "         登録エラー\n" +
                              padded("yamada") + "         登録\n" + padded("yamada") +
                              "         登録\n" + padded("kato") + "         登録\n");
    zortest::Book b = book();
    ASSERT_EQ(b.problem, "");
    ASSERT_EQ(b.entries.size(), 3u);
    EXPECT_EQ(b.entries[0].record, zortest::address_record({.name = "Abe", .tel = "011"}));
    EXPECT_EQ(b.entries[1].record, zortest::address_record({.name = "kato", .group = 'G'}));
    EXPECT_EQ(b.entries[2].record,
              zortest::address_record({.name = "yamada", .tel = "03-2", .fax = ""}));
    EXPECT_FALSE(fs.file_exists("sortout.zor"));
}

TEST_F(Registration, ALaterRunReplacesEntriesOfTheSameName) {
    ASSERT_EQ(run("-o", "name:a\ntel:1\nname:b\ntel:2\n"), 0);
    ASSERT_EQ(run("-c", "\"b\",\"3\"\n\"c\",\"4\"\n"), 0);
    zortest::Book b = book();
    ASSERT_EQ(b.problem, "");
    ASSERT_EQ(b.entries.size(), 3u);
    EXPECT_EQ(b.entries[0].record, zortest::address_record({.name = "a", .tel = "1"}));
    EXPECT_EQ(b.entries[1].record, zortest::address_record({.name = "b", .tel = "3"}));
    EXPECT_EQ(b.entries[2].record, zortest::address_record({.name = "c", .tel = "4"}));
}

// A run in which stores failed ends with 255 and says how many failed and how many were
// stored: a script must not take it for one that stored its input.
TEST_F(Registration, AStoreThatFailsIsReportedAndNotClaimed) {
    ASSERT_EQ(run("-o", "name:a\n"), 0);
    fs.fail_writes_after("/data/ADDRESS.KEY", 0);
    EXPECT_EQ(run("-o", "name:b\nname:0\n"), -1);  // held, and not held
    EXPECT_EQ(progress(), "");
    EXPECT_EQ(console.err, padded("b") + "         登録できませんでした。(-4)\n" + padded("0") +
                               "         登録できませんでした。(-4)\n"
                               "2 件は登録できませんでした。登録できたのは 0 件です。\n");
    fs.fail_writes_after("/data/ADDRESS.KEY", -1);
    EXPECT_EQ(book().entries.size(), 1u);
}

TEST_F(Registration, ADamagedBookEndsTheJobWithTheWayToMendIt) {
    ASSERT_EQ(run("-o", "name:a\nname:b\n"), 0);
    std::string keys = fs.read_file("/data/ADDRESS.KEY");
    keys[36 + 4] = 9;  // a's next_block past the end of the file
    fs.write_file("/data/ADDRESS.KEY", keys);
    EXPECT_EQ(run("-o", "name:c\nname:d\n"), -1) << "nothing stored: a script must not go on";
    EXPECT_EQ(progress(), "");
    EXPECT_EQ(console.err, "/data/ADDRESS.KEY が壊れています。zorbat -r で修復して下さい。\n");
    EXPECT_EQ(fs.read_file("/data/ADDRESS.KEY"), keys);
}

// A key file lost beside a record file that holds an entry: a registration would take the
// book for an empty one and store over the entry.  The forced recovery gets it back (-r
// cannot check a key file that is not there).
TEST_F(Registration, ALostKeyFileRefusesRegistrationAndTheRecoveryGetsTheEntryBack) {
    for (const bool removed : {true, false}) {
        fs.remove("/data/ADDRESS.KEY");
        fs.remove("/data/ADDRESS.REC");
        ASSERT_EQ(run("-o", "name:a\ntel:1\n"), 0);
        const std::string records = fs.read_file("/data/ADDRESS.REC");
        if (removed) {
            fs.remove("/data/ADDRESS.KEY");
        } else {
            fs.write_file("/data/ADDRESS.KEY", "");
        }
        for (const char* option : {"-o", "-c"}) {
            EXPECT_EQ(run(option, "name:b\n"), -1) << option;
            EXPECT_EQ(console.err,
                      "/data/ADDRESS.KEY が壊れています。zorbat -@ で修復して下さい。\n")
                << option;
            EXPECT_EQ(fs.read_file("/data/ADDRESS.REC"), records) << option;
            EXPECT_EQ(fs.file_exists("/data/ADDRESS.KEY"), !removed) << option;
        }
        console.out.clear();
        EXPECT_EQ(zorbat::zorbat_main({"-r"}), -1) << removed;
        EXPECT_EQ(fs.read_file("/data/ADDRESS.REC"), records) << removed;
        ASSERT_EQ(zorbat::zorbat_main({"-@"}), 0) << removed;
        zortest::Book b = book();
        ASSERT_EQ(b.problem, "");
        ASSERT_EQ(b.entries.size(), 1u);
        EXPECT_EQ(b.entries[0].record, zortest::address_record({.name = "a", .tel = "1"}));
    }
}

// A disk that fills up during a bulk registration: each entry is either in the book (and
// was named "登録") or reported as not stored, and then it is in no record slot, so that no
// recovery brings back what the run said it did not store; no key block is left on no list.
TEST_F(Registration, OnAFullDiskNoEntryReportedAsFailedComesBack) {
    ASSERT_EQ(run("-o", "name:a000\n"), 0);
    std::string input;
    for (int i = 1; i <= 3000; ++i)
        input += "name:a" + std::to_string(10000 + i).substr(1) + "\n";
    std::int64_t held = 0;
    for (const char* f :
         {"/data/ADDRESS.KEY", "/data/ADDRESS.REC", "/zor/ZORLAN.cfg", "/data/ADDRESS.LCK"}) {
        held += static_cast<std::int64_t>(fs.read_file(f).size());
    }
    fs.write_file("input.txt", input);
    held += static_cast<std::int64_t>(input.size());
    fs.limit_space(held + 1500 * (384 + 36));  // room for about half of them
    console.out.clear();
    console.err.clear();
    EXPECT_EQ(zorbat::zorbat_main({"-o", "input.txt"}), -1) << "not every entry was stored";
    fs.limit_space(-1);
    EXPECT_NE(console.err.find("登録できませんでした。"), std::string::npos) << "the disk filled";
    const zortest::Book b = book();
    ASSERT_EQ(b.problem, "");
    std::set<std::string> in_book;
    for (const zortest::BookEntry& e : b.entries)
        in_book.insert(e.key);
    const std::string records = fs.read_file("/data/ADDRESS.REC");
    for (std::size_t at = 384; at + 384 <= records.size(); at += 384) {
        const std::string slot = zortest::unscrambled(records.substr(at, 384));
        if (records.substr(at, 384) == std::string(384, '\0')) continue;  // no record
        EXPECT_TRUE(in_book.count(slot.substr(0, 24)))
            << "slot " << at / 384 + 1 << " " << slot.substr(0, 24);
    }
    EXPECT_EQ(fs.read_file("/data/ADDRESS.KEY").size(), (in_book.size() + 1) * 36)
        << "no block on no list";
    for (std::size_t at = 0; (at = console.out.find(" 登録\n", at)) != std::string::npos; ++at) {
        EXPECT_TRUE(in_book.count(console.out.substr(console.out.rfind('\n', at) + 1, 24)));
    }
    // Every entry of the input is said: stored, or not, and so are their numbers.
    const std::size_t stored = b.entries.size() - 1;
    EXPECT_NE(console.err.find(std::to_string(3000 - stored) +
                               " 件は登録できませんでした。登録できたのは " +
                               std::to_string(stored) + " 件です。\n"),
              std::string::npos);
    for (int i = 1; i <= 3000; ++i) {
        const std::string name = padded("a" + std::to_string(10000 + i).substr(1));
        const std::string line = name + std::string(8, ' ');
        EXPECT_TRUE(console.out.find(line + " 登録\n") != std::string::npos ||
                    console.err.find(line + " 登録できませんでした。") != std::string::npos)
            << name;
    }
}

// zorbat killed after any write of a run (its writes stop there), then run again: every
// entry a "登録" line named is in the book, or the book says it is damaged (the run's
// group was linking its entries in), and the recovery brings back every entry stored
// before and every one the run named.
TEST_F(Registration, KilledAfterAnyWriteItNeverClaimsAnEntryThatIsNotThere) {
    ASSERT_EQ(run("-o", "name:a1\nname:a3\nname:a5\nname:a7\n"), 0);
    const std::string keys = fs.read_file("/data/ADDRESS.KEY");
    const std::string records = fs.read_file("/data/ADDRESS.REC");
    auto claimed = [&]() {
        std::vector<std::string> names;
        std::string lines = progress();
        for (std::size_t at = 0; at + 38 <= lines.size();) {
            std::size_t end = lines.find('\n', at);
            if (lines.compare(at + 32, end - at - 32, " 登録") == 0) {
                std::string name = lines.substr(at, 24);
                names.push_back(name.substr(0, name.find(' ')));
            }
            at = end + 1;
        }
        return names;
    };
    for (int k = 0; k < 16; ++k) {
        fs.write_file("/data/ADDRESS.KEY", keys);
        fs.write_file("/data/ADDRESS.REC", records);
        fs.stop_writing_after(k);
        // a2 and a4 go between entries, a8 and a9 after the last (held), a5 again.
        const int killed = run("-o", "name:a2\nname:a4\nname:a5\ntel:5\nname:a8\nname:a9\n");
        // The run ends with 0 unless a store failed or what the writes left made the book
        // damaged on its way, each said on standard error.
        EXPECT_EQ(killed, console.err.empty() ? 0 : -1) << k;
        std::vector<std::string> names = claimed();
        fs.stop_writing_after(-1);
        const int again = run("-o", "name:a0\nname:a6\nname:b1\n");
        std::vector<std::string> later = claimed();
        zortest::Book b = book();
        EXPECT_EQ(again, b.problem.empty() ? 0 : -1) << k;
        names.insert(names.end(), {"a1", "a3", "a5", "a7"});
        if (!b.problem.empty()) {
            EXPECT_NE(console.err.find("が壊れています"), std::string::npos) << k;
            EXPECT_TRUE(later.empty()) << k << ": nothing is stored into a damaged book";
            ASSERT_EQ(run("-r", ""), 0) << k;
            b = book();
            EXPECT_EQ(b.problem, "") << k << ": the recovery mends it";
        } else {
            names.insert(names.end(), later.begin(), later.end());
        }
        for (const std::string& name : names) {
            bool there = std::any_of(b.entries.begin(), b.entries.end(),
                                     [&](const auto& e) { return e.key == padded(name); });
            EXPECT_TRUE(there) << k << ": " << name;
        }
    }
}

// A group whose links lie far apart in the key file goes in several writes: killed between
// them, the book may be damaged, the run has named none of the group, and the recovery brings
// back every entry, those stored before and the group's.
TEST_F(Registration, KilledWhileAGroupLinksItsEntriesTheRecoveryBringsBackEveryOne) {
    std::string first;  // stored in no order: neighbours in the list lie far apart in the file
    for (int i = 0; i < 1000; ++i)
        first += "name:b" + std::to_string(10000 + 2 * (i * 373 % 1000)) + "\n";
    ASSERT_EQ(run("-o", first), 0);
    const std::string keys = fs.read_file("/data/ADDRESS.KEY");
    const std::string records = fs.read_file("/data/ADDRESS.REC");
    // Between the first two entries, between the last two, and after the last.
    const std::string group = "name:b10001\nname:b11997\nname:b99999\n";
    int damaged = 0;
    for (int k = 0; k < 12; ++k) {
        fs.write_file("/data/ADDRESS.KEY", keys);
        fs.write_file("/data/ADDRESS.REC", records);
        fs.stop_writing_after(k);
        run("-o", group);
        const bool named = progress().find(" 登録\n") != std::string::npos;
        fs.stop_writing_after(-1);
        zortest::Book b = book();
        if (!b.problem.empty()) {
            ++damaged;
            EXPECT_FALSE(named) << k << ": no line for a group not in the files";
            ASSERT_EQ(run("-r", ""), 0) << k;
            b = book();
            ASSERT_EQ(b.problem, "") << k;
            EXPECT_EQ(b.entries.size(), 1003u) << k;
        } else {
            EXPECT_GE(b.entries.size(), 1000u) << k;
        }
        for (int i = 0; i < 1000; ++i) {
            const std::string name = padded("b" + std::to_string(10000 + 2 * i));
            EXPECT_TRUE(std::any_of(b.entries.begin(), b.entries.end(),
                                    [&](const auto& e) { return e.key == name; }))
                << k << ": " << name;
        }
    }
    EXPECT_GT(damaged, 0) << "some cut falls between the group's links";
}

}  // namespace

namespace {

// A book that another program holds is refused before anything is read or sorted; the
// lock of a run is given back at its end.
TEST_F(Registration, ABookHeldByAnotherProgramIsRefusedBeforeAnythingHappens) {
    std::string holder;
    const int other = fs.lock("/data/ADDRESS.LCK", "zorlan", holder);
    ASSERT_GE(other, 0);
    for (const char* option : {"-o", "-c"}) {
        EXPECT_EQ(run(option, "name:a\n"), -1) << option;
        EXPECT_EQ(console.err,
                  "住所録 /data/ADDRESS は zorlan (pid 1000) が使用中です。"
                  "そちらを終了してから実行して下さい。\n");
        EXPECT_EQ(console.out.find("終  了"), std::string::npos);  // no end banner
    }
    EXPECT_TRUE(processes.commands.empty());  // the CSV was not sorted
    EXPECT_FALSE(fs.file_exists("/data/ADDRESS.KEY"));
    EXPECT_FALSE(fs.file_exists("/data/ADDRESS.REC"));

    fs.unlock(other);
    ASSERT_EQ(run("-o", "name:a\n"), 0);
    EXPECT_FALSE(fs.locked("/data/ADDRESS.LCK"));
    EXPECT_EQ(book().entries.size(), 1u);
}

// Bulk registration reaches the disk once, at its end, not after every entry.
TEST_F(Registration, TheBookIsFlushedOnceAtTheEnd) {
    ASSERT_EQ(run("-o", "name:a\nname:b\nname:c\n"), 0);
    EXPECT_EQ(fs.unsynced_writes("/data/ADDRESS.KEY"), 0);
    EXPECT_EQ(fs.unsynced_writes("/data/ADDRESS.REC"), 0);
    EXPECT_EQ(fs.syncs(),
              (std::vector<std::string>{"/data/ADDRESS.REC", "/data/ADDRESS.KEY", "/DATA/"}));

    // Not surely on the disk: the run must not pass for one that stored its entry.
    fs.fail_syncs("/data/ADDRESS.KEY", platform::file_error::kIo);
    EXPECT_EQ(run("-c", "\"d\"\n"), -1);
    EXPECT_EQ(console.err, "/data/ADDRESS: 登録した内容をディスクに書き込めませんでした。(-14)\n");
}

}  // namespace
