// Stores held for bulk registration: the files come out as the same stores one by one
// would write them, in an order that keeps the book sound wherever it is cut short.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/sync.h"
#include "tests/db/db_fixture.h"

namespace {

using dbtest::header_block;
using dbtest::key_block;
using dbtest::L;
using dbtest::scrambled;
using Write = platform::MemoryFileSystem::Write;

class HeldTest : public dbtest::DbTest {
  protected:
    void SetUp() override { open(); }

    std::int16_t hold(std::string_view name, std::string_view tel = "") {
        std::string key = dbtest::padded(name, 24) + '\0';
        std::string record = dbtest::address_record(name, tel);
        return zor::db_store_held(base, key.data(), record.data(), L);
    }
    // The two files the same stores give one by one, with the plain walk.
    std::pair<std::string, std::string> one_by_one(const std::vector<std::string>& names) {
        fs.make_directory("/plain");
        zor::DbWalk previous = zor::db_set_walk(zor::DbWalk::plain);
        EXPECT_EQ(zor::db_open(platform::file_system(), "/plain/ADDRESS", true), 0);
        zor::db_set_walk(previous);
        for (const std::string& name : names) {
            std::string key = dbtest::padded(name, 24) + '\0';
            std::string record = dbtest::address_record(name);
            EXPECT_GE(zor::db_store("/plain/ADDRESS", key.data(), record.data(), L), 0);
        }
        zor::db_close("/plain/ADDRESS");
        return {fs.read_file("/plain/ADDRESS.KEY"), fs.read_file("/plain/ADDRESS.REC")};
    }
    bool walk_damaged() {
        std::string record(L, ' ');
        std::int16_t r = zor::db_first(base, record.data(), L);
        for (int n = 0; r == 0 && n < 100; ++n)
            r = zor::db_next(base, record.data(), L);
        return r == zor::db_key_file_damaged;
    }
    static bool record_file_holds(const std::string& file, const std::string& record) {
        const std::string stored = scrambled(record);
        for (std::size_t at = L; at + L <= file.size(); at += L) {
            if (file.compare(at, L, stored) == 0) return true;
        }
        return false;
    }
    static std::string records_of(const std::vector<std::string>& names) {
        std::string bytes;
        for (const std::string& name : names)
            bytes += scrambled(dbtest::address_record(name));
        return bytes;
    }
};

TEST_F(HeldTest, AnEmptyBookGetsRecordsThenKeyBlocksThenTheHeader) {
    fs.start_recording();
    EXPECT_EQ(hold("AAA"), 0);
    EXPECT_EQ(hold("BBB"), 36);
    EXPECT_EQ(hold("CCC"), 36);
    EXPECT_EQ(zor::db_held_count(base), 3);
    EXPECT_TRUE(fs.writes().empty());
    EXPECT_EQ(zor::db_write_held(base), 0);
    EXPECT_EQ(zor::db_held_count(base), 0);
    std::vector<Write> expected = {
        {record_path, L, records_of({"AAA", "BBB", "CCC"})},
        {key_path, 36,
         key_block(0, 3, 2, "AAA") + key_block(2, 4, 3, "BBB") + key_block(3, 0, 4, "CCC")},
        {key_path, 0, header_block(2, 4, 0, 0)},
    };
    EXPECT_EQ(fs.writes(), expected);
    auto [keys, records] = one_by_one({"AAA", "BBB", "CCC"});
    EXPECT_EQ(key_file(), keys);
    EXPECT_EQ(record_file().substr(L), records.substr(L));
}

TEST_F(HeldTest, AppendingJoinsTheNewBlocksWithOneLinkBeforeTheHeader) {
    ASSERT_EQ(store("CCC"), 0);
    ASSERT_EQ(store("MMM"), 36);
    fs.start_recording();
    EXPECT_EQ(hold("XXX"), 36);
    EXPECT_EQ(hold("YYY"), 36);
    EXPECT_EQ(hold("MMM"), L);  // a new record for an entry already there
    EXPECT_EQ(zor::db_write_held(base), 0);
    std::vector<Write> expected = {
        {record_path, 2u * L, records_of({"MMM", "XXX", "YYY"})},  // slots 3 to 5 in a row
        {key_path, 3 * 36, key_block(3, 5, 4, "XXX") + key_block(4, 0, 5, "YYY")},
        {key_path, 2 * 36, key_block(2, 4, 3, "MMM")},
        {key_path, 0, header_block(2, 5, 0, 0)},
    };
    EXPECT_EQ(fs.writes(), expected);
    auto [keys, records] = one_by_one({"CCC", "MMM", "XXX", "YYY"});
    EXPECT_EQ(key_file(), keys);
    EXPECT_EQ(walk(), "CCC MMM XXX YYY ");
}

// What a group of stores anywhere does to a book: stored one by one (a list with room in
// the middle, freed blocks to take), then a group held: a new first entry, entries between
// others taking the freed blocks, a replaced one, entries after the last.
struct Group {
    std::vector<std::string> before = {"CCC", "EEE", "MMM", "PPP", "RRR", "XXX"};
    std::vector<std::string> removed = {"EEE", "RRR"};
    std::vector<std::pair<std::string, std::string>> held = {{"NNN", ""}, {"AAA", ""}, {"MMM", "2"},
                                                             {"DDD", ""}, {"ZZZ", ""}, {"QQQ", ""},
                                                             {"MMN", ""}, {"AAA", "3"}};
};

TEST_F(HeldTest, StoresAnywhereAreHeldAndTheFilesComeOutAsOneByOne) {
    const Group g;
    // The same stores one by one, with the plain walk.
    fs.make_directory("/plain");
    zor::DbWalk previous = zor::db_set_walk(zor::DbWalk::plain);
    ASSERT_EQ(zor::db_open(platform::file_system(), "/plain/ADDRESS", true), 0);
    zor::db_set_walk(previous);
    const auto put = [](const char* b, const std::string& name, const std::string& tel, bool held) {
        std::string key = dbtest::padded(name, 24) + '\0';
        std::string record = dbtest::address_record(name, tel);
        return held ? zor::db_store_held(b, key.data(), record.data(), L)
                    : zor::db_store(b, key.data(), record.data(), L);
    };
    for (const char* b : {base, "/plain/ADDRESS"}) {
        for (const std::string& name : g.before)
            ASSERT_GE(put(b, name, "", false), 0);
        for (const std::string& name : g.removed) {
            std::string key = dbtest::padded(name, 24) + '\0';
            ASSERT_EQ(zor::db_delete(b, key.data()), 36);
        }
    }
    fs.start_recording();
    for (const auto& [name, tel] : g.held) {
        ASSERT_GE(put(base, name, tel, true), 0) << name;
        ASSERT_GE(put("/plain/ADDRESS", name, tel, false), 0) << name;
    }
    EXPECT_EQ(zor::db_held_count(base), static_cast<int>(g.held.size()));
    const std::size_t plain_writes = fs.writes().size();
    EXPECT_EQ(zor::db_write_held(base), 0);
    // Records, new blocks, the blocks of the file (neighbours close enough for one write),
    // the header: a handful of writes where one by one took five a store.
    EXPECT_LE(fs.writes().size() - plain_writes, 8u);
    EXPECT_EQ(key_file(), fs.read_file("/plain/ADDRESS.KEY"));
    EXPECT_EQ(record_file().substr(L), fs.read_file("/plain/ADDRESS.REC").substr(L));
    EXPECT_EQ(walk(), "AAA CCC DDD MMM MMN NNN PPP QQQ XXX ZZZ ");
}

// Killed anywhere in the writes of such a group, inside a write too: every entry stored
// before keeps its record (its latest, or the one the group gives it) and is in the book,
// or the book says it is damaged and every record, the group's too, is in its slot for the
// recovery; a held entry is in the book with its record or not at all.
TEST_F(HeldTest, KilledAnywhereInAGroupEveryEntryStaysRecoverable) {
    const Group g;
    int writes = 0;
    std::vector<std::size_t> sizes;
    for (int k = -1; k < writes; ++k) {
        // Cut points of write k: nothing of it, at every block boundary, inside a block.
        std::vector<std::size_t> cuts = {0};
        for (std::size_t at = 18; k >= 0 && at < sizes[static_cast<std::size_t>(k)]; at += 18)
            cuts.push_back(at);
        for (std::size_t cut : k < 0 ? std::vector<std::size_t>{0} : cuts) {
            const std::string at = "write " + std::to_string(k) + " cut at " + std::to_string(cut);
            dbtest::KilledInAWrite killed(fs);
            zor::db_close_all();
            fs.write_file(key_path, "");
            fs.write_file(record_path, "");
            {
                platform::ScopedFileSystem scoped(killed);
                ASSERT_EQ(zor::db_open(platform::file_system(), base, true), 0);
            }
            std::map<std::string, std::set<std::string>> records;  // the records an entry may have
            for (const std::string& name : g.before) {
                ASSERT_GE(store(name), 0);
                records[name] = {dbtest::address_record(name)};
            }
            for (const std::string& name : g.removed) {
                ASSERT_EQ(remove(name), 36);
                records.erase(name);
            }
            const std::set<std::string> earlier = {"CCC", "MMM", "PPP", "XXX"};
            for (const auto& [name, tel] : g.held) {
                ASSERT_GE(hold(name, tel), 0);
                records[name].insert(dbtest::address_record(name, tel));
            }
            if (k < 0) fs.start_recording();
            const int first = killed.writes();
            killed.kill_at = k < 0 ? -1 : first + k;
            killed.bytes = cut;
            const std::int16_t written = zor::db_write_held(base);
            if (k < 0) {
                ASSERT_EQ(written, 0);
                for (const Write& w : fs.writes())
                    sizes.push_back(w.bytes.size());
                writes = static_cast<int>(sizes.size());
                continue;
            }
            zor::db_close_all();  // the program is gone
            open();
            const bool damaged = walk_damaged();
            const std::string file = record_file();
            for (const auto& [name, possible] : records) {
                std::string found;
                const std::int16_t r = find(name, false, &found);
                std::string record(L, ' ');
                if (r == 0) {
                    std::string key = dbtest::padded(name, 24) + '\0';
                    ASSERT_EQ(zor::db_find(base, key.data(), record.data(), L), 0);
                    EXPECT_TRUE(possible.count(record)) << at << " " << name;
                } else if (!damaged) {
                    EXPECT_FALSE(earlier.count(name)) << at << " " << name << " lost";
                }
                if (damaged) {
                    bool kept = false;
                    for (const std::string& p : possible)
                        kept = kept || record_file_holds(file, p);
                    EXPECT_TRUE(kept) << at << " " << name << ": no record for the recovery";
                }
            }
            EXPECT_EQ(store("NNO") >= 0, !damaged) << at;
        }
    }
    EXPECT_GE(writes, 4);
}

// A group of more records than one piece sends a piece of them ahead while it holds the
// rest: killed after any write of it, or inside one, the same holds as above.
TEST_F(HeldTest, KilledAnywhereInAGroupLargerThanAPieceEveryEntryStaysRecoverable) {
    const auto name_of = [](int i) {
        std::string n = "K" + std::to_string(10000 + i);
        return n;
    };
    int writes = 0;
    for (int k = -1; k < writes; ++k) {
        for (int half = 0; half < (k < 0 ? 1 : 2); ++half) {
            const std::string at = "write " + std::to_string(k) + (half ? " half" : "");
            dbtest::KilledInAWrite killed(fs);
            zor::db_close_all();
            fs.write_file(key_path, "");
            fs.write_file(record_path, "");
            {
                platform::ScopedFileSystem scoped(killed);
                ASSERT_EQ(zor::db_open(platform::file_system(), base, true), 0);
            }
            std::map<std::string, std::set<std::string>> records;
            std::set<std::string> earlier;
            for (int i = 0; i < 80; i += 2) {  // the even ones, one by one
                ASSERT_GE(store(name_of(i)), 0);
                records[name_of(i)] = {dbtest::address_record(name_of(i))};
                earlier.insert(name_of(i));
            }
            killed.kill_at = k < 0 ? -1 : killed.writes() + k;
            killed.bytes = half ? 7000 : 0;  // inside a write of more than one page
            if (k < 0) fs.start_recording();
            for (int i = 1; i < 1100; i += 1) {  // between them, after them, one again
                const std::string name = name_of(i == 500 ? 40 : i);
                const std::int16_t r = hold(name, "h");
                if (k < 0) {
                    ASSERT_GE(r, 0) << name;
                }
                records[name].insert(dbtest::address_record(name, "h"));
            }
            const std::int16_t written = zor::db_write_held(base);
            if (k < 0) {
                ASSERT_EQ(written, 0);
                writes = static_cast<int>(fs.writes().size());
                std::size_t ahead = 0;  // record bytes before the first key block
                for (std::size_t w = 0; w < fs.writes().size() && fs.writes()[w].path != key_path;
                     ++w)
                    ahead += fs.writes()[w].bytes.size();
                EXPECT_EQ(ahead, 1098u * L)
                    << "every record (K10040 has two) ahead of the key blocks";
                continue;
            }
            zor::db_close_all();
            open();
            const bool damaged = walk_damaged();
            const std::string file = record_file();
            std::set<std::string> slots;
            for (std::size_t s2 = L; s2 + L <= file.size(); s2 += L)
                slots.insert(file.substr(s2, L));
            for (const auto& [name, possible] : records) {
                std::string key = dbtest::padded(name, 24) + '\0';
                std::string record(L, ' ');
                const std::int16_t r = zor::db_find(base, key.data(), record.data(), L);
                if (r == 0) {
                    EXPECT_TRUE(possible.count(record)) << at << " " << name;
                } else if (!damaged) {
                    EXPECT_FALSE(earlier.count(name)) << at << " " << name << " lost";
                }
                if (damaged) {
                    bool kept = false;
                    for (const std::string& p : possible)
                        kept = kept || slots.count(scrambled(p)) > 0;
                    EXPECT_TRUE(kept) << at << " " << name << ": no record for the recovery";
                }
            }
            EXPECT_EQ(store("ZZZ") >= 0, !damaged) << at;
        }
    }
    EXPECT_GE(writes, 5);
}

TEST_F(HeldTest, OtherOperationsAndTheCloseWriteWhatIsHeldFirst) {
    ASSERT_EQ(hold("AAA"), 0);
    ASSERT_EQ(hold("BBB"), 36);
    std::string found;
    EXPECT_EQ(find("BBB", true, &found), 0);
    EXPECT_EQ(found, "BBB");
    EXPECT_EQ(zor::db_held_count(base), 0);
    ASSERT_EQ(hold("CCC"), 36);
    EXPECT_EQ(zor::db_sync(base), 0);  // the flush at the end of a registration
    EXPECT_EQ(zor::db_held_count(base), 0);
    EXPECT_EQ(fs.unsynced_writes(key_path), 0);
    ASSERT_EQ(hold("DDD"), 36);
    zor::db_close(base);
    auto [keys, records] = one_by_one({"AAA", "BBB", "CCC", "DDD"});
    EXPECT_EQ(key_file(), keys);
}

// Killed at any write of db_write_held: the entries before are all there and the book is
// sound; the held ones are there only once the link that joins them is written.
TEST_F(HeldTest, CutShortAnywhereTheBookStaysSound) {
    const std::vector<std::string> before = {"CCC", "MMM"};
    const std::vector<std::string> held = {"PPP", "XXX", "YYY"};
    for (int k = 0; k < 4; ++k) {
        zor::db_close_all();
        fs.write_file(key_path, "");
        fs.write_file(record_path, "");
        open();
        for (const std::string& name : before)
            ASSERT_GE(store(name), 0);
        for (const std::string& name : held)
            ASSERT_EQ(hold(name), 36);
        fs.stop_writing_after(k);
        EXPECT_LT(zor::db_write_held(base), 0) << k;
        zor::db_close_all();
        fs.stop_writing_after(-1);
        open();
        // Records, new blocks, MMM's link, header: the link is write 3.
        EXPECT_EQ(walk(), k < 3 ? "CCC MMM " : "CCC MMM PPP XXX YYY ") << k;
        EXPECT_EQ(store("NNN"), 36) << k;  // the book takes stores: it is sound
        EXPECT_EQ(find("NNN", false), 0) << k;
        EXPECT_EQ(find("CCC", true), 0) << k;
    }
}

// A group whose writing fails at any of its writes (records, new blocks, the link, the
// header) takes back what it wrote: none of its entries was stored, and none may come back
// in a recovery, which stores every record slot; the key file is as it was.
TEST_F(HeldTest, AGroupThatFailsToBeWrittenLeavesNoTraceOfIt) {
    const std::vector<std::string> held = {"PPP", "XXX", "YYY"};
    for (int k = 0; k < 4; ++k) {
        dbtest::OneFailedWrite once(fs);
        zor::db_close_all();
        fs.write_file(key_path, "");
        fs.write_file(record_path, "");
        {
            platform::ScopedFileSystem scoped(once);
            open();
        }
        for (const char* name : {"CCC", "MMM"})
            ASSERT_GE(store(name), 0);
        const std::string keys = key_file();
        const std::string records = record_file();
        for (const std::string& name : held)
            ASSERT_EQ(hold(name), 36);
        once.fail_at = once.writes() + k;
        EXPECT_LT(zor::db_write_held(base), 0) << k;
        EXPECT_EQ(key_file(), keys) << k;
        EXPECT_TRUE(record_file() == records) << k << ": the records as they were";
        EXPECT_EQ(walk(), "CCC MMM ") << k;
        EXPECT_EQ(store("NNN"), 36) << k << ": the book takes stores";
        zor::db_close_all();  // before the file system it was opened through goes
    }
}

// The same for a group of stores anywhere: the key file is as it was, and no record of a
// new entry is left in any slot (freed ones taken included) for a recovery to bring back.
TEST_F(HeldTest, AGroupAnywhereThatFailsLeavesNoNewEntryForARecovery) {
    const Group g;
    for (int k = 0;; ++k) {
        dbtest::OneFailedWrite once(fs);
        zor::db_close_all();
        fs.write_file(key_path, "");
        fs.write_file(record_path, "");
        {
            platform::ScopedFileSystem scoped(once);
            open();
        }
        for (const std::string& name : g.before)
            ASSERT_GE(store(name), 0);
        for (const std::string& name : g.removed)
            ASSERT_EQ(remove(name), 36);
        const std::string keys = key_file();
        const std::string list = walk();
        for (const auto& [name, tel] : g.held)
            ASSERT_GE(hold(name, tel), 0);
        once.fail_at = once.writes() + k;
        const std::int16_t r = zor::db_write_held(base);
        if (r == 0) {
            EXPECT_GE(k, 4);
            zor::db_close_all();
            break;
        }
        EXPECT_EQ(key_file(), keys) << k;
        EXPECT_EQ(walk(), list) << k;
        const std::string file = record_file();
        for (const char* name : {"NNN", "AAA", "DDD", "ZZZ", "QQQ", "MMN"}) {
            for (std::size_t at = L; at + L <= file.size(); at += L) {
                EXPECT_NE(file.substr(at, 24), scrambled(dbtest::padded(name, 24)))
                    << k << ": " << name << " in slot " << at / L + 1;
            }
        }
        EXPECT_EQ(store("NNO"), 36) << k << ": the book takes stores";
        zor::db_close_all();  // before the file system it was opened through goes
    }
}

// A group that fails wherever its writes stop puts back the records its updates replaced:
// an update reported as failed is not in the book, nor in a slot for a recovery to find.
TEST_F(HeldTest, AGroupThatFailsPutsBackTheRecordsItsUpdatesReplaced) {
    for (int k = 0;; ++k) {
        dbtest::OneFailedWrite once(fs);
        zor::db_close_all();
        fs.write_file(key_path, "");
        fs.write_file(record_path, "");
        {
            platform::ScopedFileSystem scoped(once);
            open();
        }
        for (const char* name : {"CCC", "MMM", "XXX"})
            ASSERT_GE(store(name), 0);
        const std::string keys = key_file();
        const std::string records = record_file();
        ASSERT_EQ(hold("MMM", "2"), L);
        ASSERT_EQ(hold("CCC", "3"), L);
        ASSERT_EQ(hold("ZZZ"), 36);
        once.fail_at = once.writes() + k;
        once.bytes = 500;  // a write cut short
        if (zor::db_write_held(base) == 0) {
            EXPECT_GE(k, 4);
            zor::db_close_all();
            break;
        }
        EXPECT_TRUE(record_file() == records) << k << ": the records as they were";
        EXPECT_EQ(key_file(), keys) << k;
        zor::db_close_all();  // before the file system it was opened through goes
    }
}

TEST_F(HeldTest, ABookChangedMeanwhileIsNotWrittenOver) {
    ASSERT_EQ(store("CCC"), 0);
    ASSERT_EQ(hold("XXX"), 36);
    std::string other = key_file();
    other.replace(12, 4, dbtest::le32(0));  // another program writes the book
    fs.write_file(key_path, other);
    fs.start_recording();
    EXPECT_EQ(zor::db_write_held(base), -4);
    EXPECT_TRUE(fs.writes().empty());
    EXPECT_EQ(key_file(), other);
    EXPECT_EQ(zor::db_held_count(base), 0);
}

TEST_F(HeldTest, APlainWalkHoldsNothingAndLeavesTheBuffersAlone) {
    zor::db_close(base);
    walk_kind = zor::DbWalk::plain;
    open();
    std::string key = dbtest::padded("DDD", 24) + '\0';
    std::string record = dbtest::address_record("DDD");
    const std::string key_before = key, record_before = record;
    EXPECT_EQ(zor::db_store_held(base, key.data(), record.data(), L), zor::db_not_held);
    EXPECT_EQ(key, key_before);
    EXPECT_EQ(record, record_before);
}

TEST_F(HeldTest, AKeyStoredAsZerosIsRefusedAndWhatIsHeldStays) {
    EXPECT_EQ(hold("XXX"), 0);
    std::string key = dbtest::name_stored_as_zeros() + '\0';
    std::string record = dbtest::address_record(dbtest::name_stored_as_zeros());
    EXPECT_EQ(zor::db_store_held(base, key.data(), record.data(), L), -4);
    EXPECT_EQ(zor::db_held_count(base), 1);
    EXPECT_EQ(zor::db_write_held(base), 0);
    EXPECT_EQ(walk(), "XXX ");
}

}  // namespace
