// What an interrupted store leaves behind (a kill, a full disk) and what the engine makes
// of it: the traces of an interrupted append heal with the next store, links that disagree
// are damage, and no store reports success for an entry that cannot be found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/db/db_fixture.h"

namespace {

using dbtest::address_record;
using dbtest::header_block;
using dbtest::key_block;
using dbtest::L;
using dbtest::scrambled;
using Write = platform::MemoryFileSystem::Write;

constexpr std::int16_t damaged = -12;

std::string stored_record(std::string_view name, std::string_view tel = "") {
    return scrambled(address_record(name, tel));
}

class HealTest : public dbtest::BothWalks {
  protected:
    // Writes the two files (slot 1 filled with '#', then the records given) and opens them.
    void book(const std::string& keys, const std::vector<std::string>& records) {
        std::string slots(L, '#');
        for (const std::string& r : records)
            slots += r;
        fs.write_file(key_path, keys);
        fs.write_file(record_path, slots);
        open();
    }
    // The name found, or a result code in brackets.
    std::string lookup(std::string_view name, bool scan) {
        std::string found;
        std::int16_t r = find(name, scan, &found);
        return r == 0 ? found : "[" + std::to_string(r) + "]";
    }
};

TEST_P(HealTest, ATrailingPartialBlockIsWrittenOverByTheNextAppend) {
    // A store of BBB cut short inside its key block (a full disk): ten bytes of block 3.
    std::string keys = header_block(2, 2, 0, 0) + key_block(0, 0, 2, "AAA");
    book(keys + key_block(2, 0, 3, "BBB").substr(0, 10), {stored_record("AAA")});
    EXPECT_EQ(walk(), "AAA ");
    EXPECT_EQ(lookup("AAA", false), "AAA");
    EXPECT_EQ(lookup("AAA", true), "AAA");
    EXPECT_EQ(store("BBB", "2"), 36);
    EXPECT_EQ(key_file(),
              header_block(2, 3, 0, 0) + key_block(0, 3, 2, "AAA") + key_block(2, 0, 3, "BBB"));
    EXPECT_EQ(slot(3), stored_record("BBB", "2"));
    EXPECT_EQ(walk(), "AAA BBB ");
}

TEST_P(HealTest, AHeaderCutShortIsAnEmptyBook) {
    book(header_block(2, 2, 0, 0).substr(0, 20), {});
    EXPECT_EQ(walk(), "");
    EXPECT_EQ(lookup("AAA", true), "[1]");
    EXPECT_EQ(store("AAA"), 0);
    EXPECT_EQ(key_file(), header_block(2, 2, 0, 0) + key_block(0, 0, 2, "AAA"));
    EXPECT_EQ(walk(), "AAA ");
}

// A first store writes its header first: killed right after it, the header names block 2,
// which does not exist.  The next store does what the first one would have done.
TEST_P(HealTest, AHeaderWhoseOnlyBlockIsMissingIsAnEmptyBook) {
    book(header_block(2, 2, 0, 0), {});
    EXPECT_EQ(walk(), "");
    EXPECT_EQ(lookup("MMM", false), "[1]");
    EXPECT_EQ(lookup("MMM", true), "[1]");
    EXPECT_EQ(remove("MMM"), 1);
    fs.start_recording();
    EXPECT_EQ(store("MMM", "1"), 0);
    std::vector<Write> expected = {
        {key_path, 0, header_block(2, 2, 0, 0)},
        {key_path, 36, key_block(0, 0, 2, "MMM")},
        {record_path, L, stored_record("MMM", "1")},
    };
    EXPECT_EQ(fs.writes(), expected);
    EXPECT_EQ(walk(), "MMM ");
}

TEST_P(HealTest, AnInsertCutShortBeforeItsLinksIsPassedOver) {
    // BBB's block 4 and record were written, the links of AAA and CCC not yet.
    book(header_block(2, 3, 0, 0) + key_block(0, 3, 2, "AAA") + key_block(2, 0, 3, "CCC") +
             key_block(2, 3, 4, "BBB"),
         {stored_record("AAA"), stored_record("CCC"), stored_record("BBB", "lost")});
    EXPECT_EQ(walk(), "AAA CCC ");
    EXPECT_EQ(lookup("BBB", true), "[1]");  // found in the file, but not on the list
    EXPECT_EQ(lookup("BBB", false), "[1]");
    EXPECT_EQ(store("BBB", "2"), 36);  // in a new block after the unlinked one
    EXPECT_EQ(key_block_at(5), key_block(2, 3, 5, "BBB"));
    EXPECT_EQ(walk(), "AAA BBB CCC ");
    std::string record(L, '\0');
    std::string key = "BBB";
    key.resize(25, '\0');
    ASSERT_EQ(zor::db_find(base, key.data(), record.data(), L), 0);  // the scan, again
    EXPECT_EQ(record, address_record("BBB", "2"));
}

// Killed after the upper neighbour's prev_block but before the lower neighbour's
// next_block: the two disagree, and BBB is seen from one side only.
std::string half_linked_book() {
    return header_block(2, 4, 0, 0) + key_block(0, 3, 2, "AAA") + key_block(4, 0, 3, "CCC") +
           key_block(2, 3, 4, "BBB");
}

TEST_P(HealTest, LinksThatDisagreeAreDamageWhereverAWalkMeetsThem) {
    book(half_linked_book(), {stored_record("AAA"), stored_record("CCC"), stored_record("BBB")});
    fs.start_recording();
    std::string record(L, ' ');
    ASSERT_EQ(zor::db_first(base, record.data(), L), 0);
    EXPECT_FALSE(zor::db_found_damaged(base));
    EXPECT_EQ(zor::db_next(base, record.data(), L), damaged);  // AAA -> CCC, whose prev is BBB
    EXPECT_TRUE(zor::db_found_damaged(base));
    EXPECT_EQ(lookup("CCC", false), "[-12]");  // up from AAA
    EXPECT_EQ(store("BBA"), damaged);
    EXPECT_TRUE(fs.writes().empty());
}

// The store that lost entries: BBC comes from above, meets CCC and BBB, whose links agree
// with each other, and would be linked where no walk from the first entry finds it.
TEST_P(HealTest, NoStoreSucceedsForAnEntryAWalkCannotFind) {
    book(half_linked_book(), {stored_record("AAA"), stored_record("CCC"), stored_record("BBB")});
    std::int16_t r = store("BBC");
    if (GetParam() == zor::DbWalk::indexed) {
        EXPECT_EQ(r, damaged);  // the index has checked the whole file
    } else {
        // The plain walk sees only the blocks it passes: from the position it may or may
        // not pass the disagreeing pair.  What it reports as stored must be found.
        EXPECT_TRUE(r == damaged || r == 36) << r;
        if (r == 36) {
            EXPECT_EQ(lookup("BBC", false), "BBC");
        }
    }
}

TEST_P(HealTest, AFullDiskTakesEntriesAgainOnceThereIsRoom) {
    open();
    std::vector<std::string> stored;
    fs.limit_space(60 * L);
    for (int i = 0; i < 100; ++i) {
        std::string name = "N" + std::to_string(1000 + (i * 37) % 100);
        if (store(name) >= 0) stored.push_back(name);
    }
    ASSERT_LT(stored.size(), 100u);
    fs.limit_space(-1);
    for (int i = 0; i < 20; ++i) {
        std::string name = "M" + std::to_string(100 + i * 7 % 20);
        ASSERT_GE(store(name), 0) << name;
        stored.push_back(name);
    }
    for (const std::string& name : stored) {
        EXPECT_EQ(lookup(name, false), name);
        EXPECT_EQ(lookup(name, true), name);
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, HealTest,
                         ::testing::Values(zor::DbWalk::plain, zor::DbWalk::indexed),
                         dbtest::walk_name);

class IndexHealTest : public dbtest::DbTest {};

// A first store cut short after its key block: the only entry has no record.  The index
// passes over it as it passes over any block never linked.
TEST_F(IndexHealTest, AnOnlyEntryWithoutItsRecordIsAnEmptyBook) {
    fs.write_file(key_path, header_block(2, 2, 0, 0) + key_block(0, 0, 2, "AAA"));
    fs.write_file(record_path, "");
    open();
    EXPECT_EQ(walk(), "");
    EXPECT_EQ(store("BBB"), 0);
    EXPECT_EQ(key_file(),
              header_block(3, 2, 0, 0) + key_block(0, 0, 2, "AAA") + key_block(0, 0, 3, "BBB"));
    EXPECT_EQ(walk(), "BBB ");
}

}  // namespace
