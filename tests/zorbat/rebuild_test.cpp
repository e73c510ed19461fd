// The reorganisation (-s) and the recovery (-r, -@) in-process: their output byte for byte,
// the books they leave read back through the file layout, and the same result as storing
// the entries one by one through the engine, as the written steps do.
#include <algorithm>
#include <random>

#include "tests/zorbat/rebuild_fixture.h"

namespace rebuildtest {
namespace {

const std::string kStart = "\033*データベース再編集  開  始\n";
const std::string kEnd = "データベース再編集  終  了\n";
const std::string kBarDot = "\xA5";

std::string record(const std::string& name, const std::string& tel = "") {
    return zortest::address_record({.name = name, .tel = tel});
}

std::string dots(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += kBarDot;
    return s;
}

// count records "会員001" ..., stored in a scrambled order.
std::vector<std::string> members(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(record(numbered("会員", (i * 37) % count)));
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> records) {
    std::sort(records.begin(), records.end());
    return records;
}

TEST_F(RebuildTest, ReorganisationDropsDeletedEntriesAndKeepsThePasswordTable) {
    std::vector<std::string> all = members(100);
    std::vector<std::string> deleted, live;
    for (int i = 0; i < 100; ++i) {
        (i % 10 == 3 ? deleted : live).push_back(all[static_cast<std::size_t>(i)]);
    }
    std::vector<std::string> deleted_names;
    for (const std::string& r : deleted)
        deleted_names.push_back(r.substr(0, 24));
    make_book(all, deleted_names);

    EXPECT_EQ(zorbat("-s"), 0);
    EXPECT_EQ(console.out, kStart + "データ件数 :    100件  再編成件数 :     90件\n" + "Done..  " +
                               std::string(18, 'o') + dots(2) + "    90%\n" + kEnd);
    EXPECT_EQ(console.err, "");
    EXPECT_EQ(record_file().size(), 91u * 384);
    EXPECT_EQ(record_file(), record_file_of(password_table(), sorted(live)));
    EXPECT_EQ(key_file(), key_file_of(sorted(live)));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    EXPECT_EQ(zorbat("-x"), 0);
    EXPECT_EQ(console.out,
              "\033*データベース CHECK  開  始\n"
              "\n登録されている件数                90\n"
              "DataBaseとして読み込める件数      90\n"
              "不正なレコード件数                 0\n"
              "DataBase は正常です。\n\n"
              "データベース CHECK  終  了\n");
}

TEST_F(RebuildTest, TheBarOfTheWrittenEdgeCases) {
    struct Case {
        int entries, deleted;
        std::string counts, bar;
    };
    const Case cases[] = {
        {5, 0, "データ件数 :      5件  再編成件数 :      5件", "Done..  o   100%"},
        {39, 0, "データ件数 :     39件  再編成件数 :     39件",
         "Done..  " + std::string(39, 'o') + "   100%"},
        {100, 0, "データ件数 :    100件  再編成件数 :    100件",
         "Done..  " + std::string(20, 'o') + "   100%"},
        {100, 10, "データ件数 :    100件  再編成件数 :     90件",
         "Done..  " + std::string(18, 'o') + dots(2) + "    90%"},
        {0, 0, "データ件数 :      0件  再編成件数 :      0件", "Done..  " + dots(1) + "   100%"},
    };
    for (const Case& c : cases) {
        fs.remove(kKeyFile);
        fs.remove(kRecordFile);
        std::vector<std::string> all = members(c.entries), gone;
        for (int i = 0; i < c.deleted; ++i)
            gone.push_back(all[static_cast<std::size_t>(i)].substr(0, 24));
        make_book(all, gone);
        EXPECT_EQ(zorbat("-s"), 0);
        EXPECT_EQ(console.out, kStart + c.counts + "\n" + c.bar + "\n" + kEnd) << c.entries;
    }
}

TEST_F(RebuildTest, CheckFindsOneDeletionAndRecoveryBringsTheEntryBack) {
    std::vector<std::string> all = {record("MMM", "1"), record("CCC", "2"), record("XXX", "3"),
                                    record("PPP", "4"), record("AAA", "5")};
    make_book(all, {padded("PPP")});
    const std::string check_report =
        "\n登録されている件数                 5\n"
        "DataBaseとして読み込める件数       4\n"
        "不正なレコード件数                 1\n"
        "DataBase キーファイルが、正常では有りません。\n"
        "         リカバリーを行って下さい。\n\n";
    EXPECT_EQ(zorbat("-x"), 0);
    EXPECT_EQ(console.out,
              "\033*データベース CHECK  開  始\n" + check_report + "データベース CHECK  終  了\n");

    EXPECT_EQ(zorbat("-r"), 0);
    EXPECT_EQ(console.out, "\033*データベース リカバリー  開  始\n" + check_report +
                               "\nデーターベースの、リカバリーを行います。\n"
                               "データ件数 :      5件  再編成件数 :      5件\n"
                               "Done..  o   100%\n"
                               "データベース リカバリー  終  了\n");
    // The slots stored again in slot order: MMM 2, CCC 3, XXX 4, PPP 5, AAA 6, the list
    // AAA CCC MMM PPP XXX, last appended PPP (AAA came first of all).
    const auto block = [](std::uint32_t prev, std::uint32_t next, std::uint32_t self,
                          const char* name) {
        return le32(prev) + le32(next) + le32(self) + scrambled(padded(name));
    };
    EXPECT_EQ(key_file(), le32(6) + le32(5) + le32(0) + le32(0) + std::string(20, '\0') +
                              block(3, 5, 2, "MMM") + block(6, 2, 3, "CCC") +
                              block(5, 0, 4, "XXX") + block(2, 4, 5, "PPP") +
                              block(0, 3, 6, "AAA"));
    EXPECT_EQ(record_file(), record_file_of(password_table(), all));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    // A sound book is checked and left alone.
    EXPECT_EQ(zorbat("-r"), 0);
    EXPECT_EQ(console.out.find("リカバリーを行います"), std::string::npos);
}

TEST_F(RebuildTest, RecoveryKeepsTheLaterSlotOfAName) {
    make_book({record("AAA", "old"), record("BBB"), record("CCC")});
    // Slot 5 holds AAA again, without a key block: the later slot wins.
    fs.write_file(kRecordFile, record_file() + scrambled(record("AAA", "new")));
    EXPECT_EQ(zorbat("-@"), 0);
    EXPECT_EQ(console.out,
              "\033*データベース 強制リカバリー  開  始\n"
              "\nデーターベースの、リカバリーを行います。\n"
              "データ件数 :      4件  再編成件数 :      4件\n"
              "Done..  o   100%\n"
              "データベース 強制リカバリー  終  了\n");
    EXPECT_EQ(record_file(), record_file_of(password_table(),
                                            {record("AAA", "new"), record("BBB"), record("CCC")}));
}

TEST_F(RebuildTest, RecoveryOfARecordFileCutWithinItsLastSlot) {
    make_book({record("AAA"), record("BBB")});
    // What an append cut short leaves: the first 100 bytes of a third entry.
    fs.write_file(kRecordFile, record_file() + scrambled(record("CCC", "0123")).substr(0, 100));
    EXPECT_EQ(zorbat("-@"), 0);
    EXPECT_NE(console.out.find("データ件数 :      3件  再編成件数 :      3件\n"),
              std::string::npos);
    // The part that was written is kept, the rest is blanks.
    EXPECT_EQ(record_file(), record_file_of(password_table(),
                                            {record("AAA"), record("BBB"), record("CCC", "0123")}));
}

TEST_F(RebuildTest, ABookWithoutEntriesKeepsItsPasswordTable) {
    make_book({record("AAA")}, {padded("AAA")});
    EXPECT_EQ(zorbat("-s"), 0);
    EXPECT_EQ(key_file(), "");
    EXPECT_EQ(record_file(), password_table());
    fs.write_file(kRecordFile, "");
    EXPECT_EQ(zorbat("-@"), 0);
    EXPECT_EQ(record_file(), "") << "no slot 1 to carry over, no entry to leave a gap";
}

TEST_F(RebuildTest, ReorganisationReadsWhatAnInterruptedStoreLeftAsTheEngineDoes) {
    make_book({record("AAA"), record("BBB")}, {padded("AAA"), padded("BBB")});
    std::string keys = key_file();
    // A first store into the empty list, cut short after its header: first_block names
    // block 4, beyond the file, and the free list is taken.
    keys.replace(0, 16, le32(4) + le32(2) + le32(0) + le32(0));
    keys.replace(36 + 4, 4, le32(0));  // block 2 no longer on a list: passed over
    fs.write_file(kKeyFile, keys);
    EXPECT_EQ(zorbat("-s"), 0) << console.out;
    EXPECT_EQ(key_file(), "");
    EXPECT_EQ(record_file(), password_table());
}

TEST_F(RebuildTest, CheckMeasuresAKeyFileLargerThan32767Bytes) {
    make_book(members(1000));
    ASSERT_EQ(key_file().size(), 1001u * 36);
    EXPECT_EQ(zorbat("-x"), 0);
    EXPECT_NE(console.out.find("\n登録されている件数              1000\n"
                               "DataBaseとして読み込める件数    1000\n"),
              std::string::npos)
        << console.out;
}

// A store killed after its k-th write, for every k, then a store by the next program, then
// the check and recovery (-r): every entry is there, the book is sound and takes the next
// store.  A store killed between its key block and its record leaves a key block without
// a record, and the next append a slot of zero bytes in the record file before its own:
// the recovery passes over that slot, whose key would read as a freed block.
TEST_F(RebuildTest, AStoreCutShortAnywhereIsHealedByTheRecovery) {
    struct Scenario {
        std::vector<std::string> before;
        std::string cut;
    };
    const Scenario scenarios[] = {
        {{"CCC", "MMM"}, "XXX"},  // after the last
        {{"CCC", "MMM"}, "GGG"},  // in the middle
        {{}, "GGG"},              // the first store
    };
    for (const Scenario& s : scenarios) {
        int writes = 0;
        for (int k = -1; k < writes; ++k) {
            const std::string at = s.cut + " k=" + std::to_string(k);
            zor::db_close_all();
            fs.remove(kKeyFile);
            fs.remove(kRecordFile);
            std::vector<std::string> records;
            for (const std::string& name : s.before)
                records.push_back(record(padded(name)));
            make_book(records);
            ASSERT_EQ(zor::db_open(platform::file_system(), kBase, true), 0);
            if (k < 0) {
                fs.start_recording();
            } else {
                fs.stop_writing_after(k);
            }
            std::string key = padded(s.cut);
            std::string cut = record(key);
            std::int16_t r = zor::db_store(kBase, key.data(), cut.data(), 384);
            zor::db_close_all();
            fs.stop_writing_after(-1);
            if (k < 0) {
                writes = static_cast<int>(fs.writes().size());
                fs.stop_recording();
                continue;
            }
            ASSERT_LT(r, 0) << at;
            // The next program stores one more entry after the others, unless the cut
            // left the list damaged (a link written, its counterpart not).
            ASSERT_EQ(zor::db_open(platform::file_system(), kBase, true), 0);
            key = padded("ZZZ");
            std::string later = record(key);
            r = zor::db_store(kBase, key.data(), later.data(), 384);
            if (r < 0) {
                ASSERT_EQ(r, zor::db_key_file_damaged) << at;
            }
            zor::db_close(kBase);

            ASSERT_EQ(zorbat("-r"), 0) << at << console.out;
            zortest::Book healed = book();
            EXPECT_EQ(healed.problem, "") << at;
            std::vector<std::string> found = names();
            for (const std::string& name : s.before)
                EXPECT_NE(std::find(found.begin(), found.end(), padded(name)), found.end()) << at;
            if (r >= 0) {
                EXPECT_NE(std::find(found.begin(), found.end(), padded("ZZZ")), found.end()) << at;
            }

            ASSERT_EQ(zor::db_open(platform::file_system(), kBase, true), 0);
            key = padded("YYY");
            std::string next = record(key);
            EXPECT_GE(zor::db_store(kBase, key.data(), next.data(), 384), 0) << at;
            zor::db_close(kBase);
            EXPECT_EQ(zorbat("-x"), 0) << at;
            EXPECT_NE(console.out.find("DataBase は正常です。"), std::string::npos)
                << at << console.out;
        }
        EXPECT_GT(writes, 0);
    }
}

// The recovery of MMM, CCC, XXX, PPP (stored in that order, PPP deleted since) stores slot
// 2, 3, 4, 5 in that order: the blocks are the slots again, linked in key order, and the
// header is the one those four stores leave (first_block 3, last_appended 5: XXX and PPP
// were appended after a lower entry, CCC was not).
TEST_F(RebuildTest, TheRecoveryGivesTheBytesOfStoringTheSlotsInSlotOrder) {
    const std::vector<std::string> stored = {record("MMM"), record("CCC"), record("XXX"),
                                             record("PPP")};
    make_book(stored, {padded("PPP")});
    ASSERT_EQ(zorbat("-@"), 0);
    const auto block = [](std::uint32_t prev, std::uint32_t next, std::uint32_t self,
                          const char* name) {
        return le32(prev) + le32(next) + le32(self) + scrambled(padded(name));
    };
    EXPECT_EQ(key_file(), le32(3) + le32(5) + le32(0) + le32(0) + std::string(20, '\0') +
                              block(3, 5, 2, "MMM") + block(0, 2, 3, "CCC") +
                              block(5, 0, 4, "XXX") + block(2, 4, 5, "PPP"));
    EXPECT_EQ(record_file(), password_table() + scrambled(stored[0]) + scrambled(stored[1]) +
                                 scrambled(stored[2]) + scrambled(stored[3]));
}

// The reference: what the written steps leave, stored one by one through the engine into
// an empty database.
struct Reference {
    std::string key_file, record_file;
};

Reference store_one_by_one(platform::MemoryFileSystem& fs, const std::vector<std::string>& records,
                           const std::string& slot1) {
    const char* base = "/ref/ADDRESS";
    fs.make_directory("/ref");
    fs.remove("/ref/ADDRESS.KEY");
    fs.remove("/ref/ADDRESS.REC");
    EXPECT_EQ(zor::db_open(platform::file_system(), base, true), 0);
    for (std::string r : records) {
        std::string key = r.substr(0, 24);
        EXPECT_GE(zor::db_store(base, key.data(), r.data(), 384), 0);
    }
    zor::db_close(base);
    std::string rec = fs.read_file("/ref/ADDRESS.REC");
    if (!rec.empty() || !records.empty()) rec.replace(0, 384, slot1);
    return {fs.read_file("/ref/ADDRESS.KEY"), rec};
}

TEST_F(RebuildTest, SameResultAsStoringTheEntriesOneByOne) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        fs.remove(kKeyFile);
        fs.remove(kRecordFile);
        // Stores with repeated names (the record replaced) and deletions.
        std::vector<std::string> stores;
        std::vector<std::string> deletions;
        std::vector<std::string> names;
        for (int i = 0; i < 60; ++i) {
            std::string name = numbered("N", static_cast<int>(random() % 45));
            stores.push_back(record(name, std::to_string(i)));
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        for (std::size_t i = 0; i < names.size(); i += 4)
            deletions.push_back(names[i]);
        make_book(stores, deletions);
        const std::string original_records = record_file();

        // Reorganisation: the chain's records in chain order.
        std::vector<std::string> chain;
        for (const zortest::BookEntry& e : book().entries)
            chain.push_back(e.record);
        Reference reorganised = store_one_by_one(fs, chain, password_table());
        ASSERT_EQ(zorbat("-s"), 0) << seed;
        EXPECT_EQ(key_file(), reorganised.key_file) << seed;
        EXPECT_EQ(record_file(), reorganised.record_file) << seed;

        // Recovery: every slot in slot order.
        fs.write_file(kRecordFile, original_records);
        std::vector<std::string> slots;
        for (std::size_t at = 384; at < original_records.size(); at += 384)
            slots.push_back(scrambled(original_records.substr(at, 384)));
        Reference recovered = store_one_by_one(fs, slots, password_table());
        ASSERT_EQ(zorbat("-@"), 0) << seed;
        EXPECT_EQ(key_file(), recovered.key_file) << seed;
        EXPECT_EQ(record_file(), recovered.record_file) << seed;
        EXPECT_EQ(record_file().substr(0, 384), password_table());
        EXPECT_EQ(zorbat("-x"), 0);
        EXPECT_NE(console.out.find("DataBase は正常です。"), std::string::npos) << seed;
    }
}

}  // namespace
}  // namespace rebuildtest
