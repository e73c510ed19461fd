// The engine's files byte for byte, its write order and its walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/memory_file_system.h"
#include "tests/db/db_fixture.h"

namespace {

using dbtest::address_record;
using dbtest::DbTest;
using dbtest::freed_block;
using dbtest::header_block;
using dbtest::key_block;
using dbtest::L;
using dbtest::scrambled;
using Write = platform::MemoryFileSystem::Write;

std::string stored_record(std::string_view name, std::string_view tel = "") {
    return scrambled(address_record(name, tel));
}

class EngineTest : public dbtest::BothWalks {
  protected:
    void SetUp() override { open(); }

    Write key_write(std::uint32_t block, const std::string& bytes) {
        return Write{key_path, (block - 1) * 36u, bytes};
    }
    Write record_write(std::uint32_t slot, const std::string& bytes) {
        return Write{record_path, (slot - 1) * std::uint64_t{L}, bytes};
    }

    // MMM, CCC, XXX, PPP: blocks 2 to 5 in that order.
    void store_four() {
        ASSERT_EQ(store("MMM"), 0);
        ASSERT_EQ(store("CCC"), 36);
        ASSERT_EQ(store("XXX"), 36);
        ASSERT_EQ(store("PPP"), 36);
    }
};

TEST_P(EngineTest, OpenWithCreateMakesTwoEmptyFiles) {
    EXPECT_TRUE(fs.file_exists(key_path));
    EXPECT_TRUE(fs.file_exists(record_path));
    EXPECT_EQ(key_file(), "");
    EXPECT_EQ(record_file(), "");
    std::string record(L, ' ');
    EXPECT_EQ(zor::db_first(base, record.data(), L), 1);
}

TEST_P(EngineTest, FirstStoreWritesHeaderThenKeyBlockTwoThenSlotTwo) {
    fs.start_recording();
    EXPECT_EQ(store("MMM", "03-1234"), 0);
    std::vector<Write> expected = {
        key_write(1, header_block(2, 2, 0, 0)),
        key_write(2, key_block(0, 0, 2, "MMM")),
        record_write(2, stored_record("MMM", "03-1234")),
    };
    EXPECT_EQ(fs.writes(), expected);
    EXPECT_EQ(key_file(), header_block(2, 2, 0, 0) + key_block(0, 0, 2, "MMM"));
    EXPECT_EQ(record_file().size(), 2u * L);
    EXPECT_EQ(slot(2), stored_record("MMM", "03-1234"));
}

TEST_P(EngineTest, FourStoresGiveBlocksTwoToFiveInKeyOrder) {
    store_four();
    EXPECT_EQ(key_file(), header_block(3, 5, 0, 0) + key_block(3, 5, 2, "MMM") +
                              key_block(0, 2, 3, "CCC") + key_block(5, 0, 4, "XXX") +
                              key_block(2, 4, 5, "PPP"));
    EXPECT_EQ(record_file().substr(L), stored_record("MMM") + stored_record("CCC") +
                                           stored_record("XXX") + stored_record("PPP"));
    EXPECT_EQ(walk(), "CCC MMM PPP XXX ");
}

TEST_P(EngineTest, InsertWritesKeyBlockRecordHigherLowerHeader) {
    ASSERT_EQ(store("MMM"), 0);
    ASSERT_EQ(store("CCC"), 36);
    ASSERT_EQ(store("XXX"), 36);
    fs.start_recording();
    ASSERT_EQ(store("PPP"), 36);
    std::vector<Write> expected = {
        key_write(5, key_block(2, 4, 5, "PPP")), record_write(5, stored_record("PPP")),
        key_write(4, key_block(5, 0, 4, "XXX")), key_write(2, key_block(3, 5, 2, "MMM")),
        key_write(1, header_block(3, 5, 0, 0)),
    };
    EXPECT_EQ(fs.writes(), expected);
}

TEST_P(EngineTest, NewFirstEntryWritesOnlyItsHigherNeighbour) {
    ASSERT_EQ(store("MMM"), 0);
    fs.start_recording();
    ASSERT_EQ(store("CCC"), 36);
    std::vector<Write> expected = {
        key_write(3, key_block(0, 2, 3, "CCC")), record_write(3, stored_record("CCC")),
        key_write(2, key_block(3, 0, 2, "MMM")),
        key_write(1, header_block(3, 2, 0, 0)),  // last_appended stays
    };
    EXPECT_EQ(fs.writes(), expected);
}

TEST_P(EngineTest, StoringAnExistingKeyReplacesOnlyItsRecord) {
    store_four();
    std::string keys = key_file();
    for (const char* start : {"MMM", "CCC", "XXX"}) {  // from several positions
        ASSERT_EQ(find(start, false), 0);
        fs.start_recording();
        EXPECT_EQ(store("MMM", start), L);
        std::vector<Write> expected = {record_write(2, stored_record("MMM", start))};
        EXPECT_EQ(fs.writes(), expected) << start;
    }
    EXPECT_EQ(key_file(), keys);
}

TEST_P(EngineTest, DeleteFreesTheBlockAndRelinksItsNeighbours) {
    store_four();
    fs.start_recording();
    EXPECT_EQ(remove("PPP"), 36);
    std::vector<Write> expected = {
        key_write(5, freed_block(0, 0, 5)),
        key_write(1, header_block(3, 5, 5, 5)),
        key_write(2, key_block(3, 4, 2, "MMM")),
        key_write(4, key_block(2, 0, 4, "XXX")),
    };
    EXPECT_EQ(fs.writes(), expected);
    EXPECT_EQ(slot(5), stored_record("PPP"));  // the slot keeps its last contents

    fs.start_recording();
    EXPECT_EQ(store("QQQ"), 36);
    expected = {
        key_write(5, key_block(2, 4, 5, "QQQ")), record_write(5, stored_record("QQQ")),
        key_write(4, key_block(5, 0, 4, "XXX")), key_write(2, key_block(3, 5, 2, "MMM")),
        key_write(1, header_block(3, 5, 0, 0)),
    };
    EXPECT_EQ(fs.writes(), expected);
    EXPECT_EQ(walk(), "CCC MMM QQQ XXX ");
}

// A book stored in key order has an entry's neighbours in the blocks on either side of it:
// both links go in one write, with the freed block between them as it was just written, and
// the file ends as the two writes would leave it.
TEST_P(EngineTest, DeleteBetweenNeighbouringBlocksRelinksThemInOneWrite) {
    for (const char* name : {"CCC", "MMM", "PPP", "XXX"})
        ASSERT_GE(store(name), 0) << name;
    ASSERT_EQ(remove("XXX"), 36);  // a free tail to chain to
    fs.start_recording();
    EXPECT_EQ(remove("MMM"), 36);
    std::vector<Write> expected = {
        key_write(3, freed_block(5, 0, 3)),
        key_write(5, freed_block(0, 3, 5)),
        key_write(1, header_block(2, 5, 5, 3)),
        key_write(2, key_block(0, 4, 2, "CCC") + freed_block(5, 0, 3) + key_block(2, 0, 4, "PPP")),
    };
    EXPECT_EQ(fs.writes(), expected);
    EXPECT_EQ(key_file(), header_block(2, 5, 5, 3) + key_block(0, 4, 2, "CCC") +
                              freed_block(5, 0, 3) + key_block(2, 0, 4, "PPP") +
                              freed_block(0, 3, 5));
    EXPECT_EQ(walk(), "CCC PPP ");
}

TEST_P(EngineTest, DeleteChainsFreedBlocksThroughTheOldTail) {
    store_four();
    ASSERT_EQ(remove("CCC"), 36);
    fs.start_recording();
    ASSERT_EQ(remove("XXX"), 36);
    std::vector<Write> expected = {
        key_write(4, freed_block(3, 0, 4)),
        key_write(3, freed_block(0, 4, 3)),
        key_write(1, header_block(2, 5, 3, 4)),
        key_write(5, key_block(2, 0, 5, "PPP")),
    };
    EXPECT_EQ(fs.writes(), expected);
}

TEST_P(EngineTest, DeletingEveryEntryLeavesTheFreeListInDeletionOrder) {
    store_four();
    for (const char* name : {"CCC", "MMM", "PPP", "XXX"})
        ASSERT_EQ(remove(name), 36) << name;
    EXPECT_EQ(key_file(), header_block(0, 5, 3, 4) + freed_block(3, 5, 2) + freed_block(0, 2, 3) +
                              freed_block(5, 0, 4) + freed_block(2, 4, 5));
    std::string record(L, ' ');
    EXPECT_EQ(zor::db_first(base, record.data(), L), 1);
    EXPECT_EQ(zor::db_next(base, record.data(), L), 1);
    EXPECT_EQ(find("MMM", false), 1);
    EXPECT_EQ(find("MMM", true), 1);

    fs.start_recording();
    EXPECT_EQ(store("AAA"), 0);  // the only entry, in the oldest freed block
    std::vector<Write> expected = {
        key_write(1, header_block(3, 5, 2, 4)),
        key_write(3, key_block(0, 0, 3, "AAA")),
        record_write(3, stored_record("AAA")),
    };
    EXPECT_EQ(fs.writes(), expected);
    EXPECT_EQ(walk(), "AAA ");
}

TEST_P(EngineTest, DeletingAnAbsentKeyWritesNothing) {
    store_four();
    fs.start_recording();
    for (const char* name : {"AAA", "NNN", "ZZZ", "MM"})
        EXPECT_EQ(remove(name), 1) << name;
    EXPECT_TRUE(fs.writes().empty());
}

TEST_P(EngineTest, AShortKeyFindsTheNearestMatchInTheDirectionOfTravel) {
    for (const char* name : {"MMM", "AAA", "MMA", "ZZZ", "MMZ"})
        store(name);
    std::string found;
    ASSERT_EQ(find("AAA", false), 0);  // position below
    EXPECT_EQ(find("MM", false, &found), 0);
    EXPECT_EQ(found, "MMA");
    ASSERT_EQ(find("ZZZ", false), 0);  // position above
    EXPECT_EQ(find("MM", false, &found), 0);
    EXPECT_EQ(found, "MMZ");
    // A key scan goes by file order: MMM's block comes first.
    EXPECT_EQ(find("MM", true, &found), 0);
    EXPECT_EQ(found, "MMM");
}

TEST_P(EngineTest, AbsentKeysAreReportedFromEitherSide) {
    store_four();
    for (const char* start : {"CCC", "XXX"}) {
        for (const char* key : {"AAA", "DDD", "NNN", "ZZZ"}) {
            ASSERT_EQ(find(start, false), 0);
            EXPECT_EQ(find(key, false), 1) << start << " " << key;
            EXPECT_EQ(find(key, true), 1) << key;
        }
    }
}

TEST_P(EngineTest, KeyScanPassesOverFreedBlocks) {
    store("AAA");
    store("BBB");
    store("CCC");
    ASSERT_EQ(remove("AAA"), 36);  // block 2 freed, before CCC in the file
    std::string found;
    EXPECT_EQ(find("CCC", true, &found), 0);
    EXPECT_EQ(found, "CCC");
    std::string record(L, ' ');
    EXPECT_EQ(zor::db_prev(base, record.data(), L), 0);  // the scan set the position
    EXPECT_EQ(name_of(record), "BBB");
}

TEST_P(EngineTest, KeyScanCoversMoreThanOneGroupOfBlocks) {
    for (int i = 0; i < 250; ++i)
        ASSERT_GE(store("K" + std::to_string(1000 + i)), 0);
    std::string found;
    EXPECT_EQ(find("K1249", true, &found), 0);
    EXPECT_EQ(found, "K1249");
    EXPECT_EQ(find("K1098", true, &found), 0);  // block 100: the last of the first group
    EXPECT_EQ(found, "K1098");
    EXPECT_EQ(find("K1250", true), 1);
}

TEST_P(EngineTest, NextAtTheLastAndPrevAtTheFirstKeepThePosition) {
    store_four();
    std::string record(L, ' ');
    ASSERT_EQ(find("XXX", false), 0);
    EXPECT_EQ(zor::db_next(base, record.data(), L), 1);
    EXPECT_EQ(zor::db_prev(base, record.data(), L), 0);
    EXPECT_EQ(name_of(record), "PPP");
    ASSERT_EQ(zor::db_first(base, record.data(), L), 0);
    EXPECT_EQ(zor::db_prev(base, record.data(), L), 1);
    EXPECT_EQ(zor::db_next(base, record.data(), L), 0);
    EXPECT_EQ(name_of(record), "MMM");
}

TEST_P(EngineTest, BrowsingBackAndForthIsNotTakenForALoop) {
    store_four();
    std::string record(L, ' ');
    ASSERT_EQ(zor::db_first(base, record.data(), L), 0);
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(zor::db_next(base, record.data(), L), 0);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(zor::db_prev(base, record.data(), L), 0);
    }
    EXPECT_EQ(name_of(record), "CCC");
}

TEST_P(EngineTest, KeysCompareAsUnsignedBytes) {
    store("田中");  // Shift-JIS lead byte 0x93
    store("ZZZ");
    store("ｱｲｳ");  // half-width katakana 0xB1..
    EXPECT_EQ(walk(), "ZZZ 田中 ｱｲｳ ");
}

TEST_P(EngineTest, CallersBuffersAreScrambledInPlace) {
    std::string key = dbtest::padded("MMM", 24) + '\0';
    std::string record = address_record("MMM");
    ASSERT_EQ(zor::db_store(base, key.data(), record.data(), L), 0);
    EXPECT_EQ(key.substr(0, 24), scrambled(dbtest::padded("MMM", 24)));
    EXPECT_EQ(record, stored_record("MMM"));

    std::string short_key("MM\0zzzz", 7);
    std::string blanks(L, ' ');
    ASSERT_EQ(zor::db_find(base, short_key.data(), blanks.data(), L), 0);
    EXPECT_EQ(short_key, scrambled("MM") + std::string("\0zzzz", 5));
    EXPECT_EQ(blanks, address_record("MMM"));
}

TEST_P(EngineTest, AnEmptyKeyEqualsEveryEntry) {
    store_four();
    std::string found;
    EXPECT_EQ(find("", true, &found), 0);
    EXPECT_EQ(found, "MMM");  // block 2
}

TEST_P(EngineTest, AMissingRecordSlotIsAReadFailure) {
    store_four();
    int h = fs.open(record_path, platform::OpenMode::read_write);
    fs.resize(h, 4u * L + 100);  // slot 5 (PPP) cut short
    fs.close(h);
    EXPECT_EQ(find("PPP", false), -8);
    EXPECT_EQ(find("XXX", false), 0);
}

TEST_P(EngineTest, AKeyStoredAsZerosIsRefusedAndTheBookStaysSound) {
    store("CCC");
    const std::string keys = key_file();
    const std::string records = record_file();
    std::string key = dbtest::name_stored_as_zeros() + '\0';
    std::string record = address_record(dbtest::name_stored_as_zeros());
    EXPECT_EQ(zor::db_store(base, key.data(), record.data(), L), -4);
    EXPECT_EQ(key_file(), keys);
    EXPECT_EQ(record_file(), records);
    EXPECT_EQ(store("DDD"), 36);
    EXPECT_EQ(walk(), "CCC DDD ");
}

INSTANTIATE_TEST_SUITE_P(Walks, EngineTest,
                         ::testing::Values(zor::DbWalk::plain, zor::DbWalk::indexed),
                         dbtest::walk_name);

class OpenTableTest : public DbTest {};

TEST_F(OpenTableTest, OperationsOnABaseNeverOpenedReport11) {
    std::string key = dbtest::padded("A", 24);
    std::string record(L, ' ');
    const char* other = "/data/ZORNOTE";
    EXPECT_EQ(zor::db_close(other), -11);
    EXPECT_EQ(zor::db_first(other, record.data(), L), -11);
    EXPECT_EQ(zor::db_next(other, record.data(), L), -11);
    EXPECT_EQ(zor::db_prev(other, record.data(), L), -11);
    EXPECT_EQ(zor::db_find(other, key.data(), record.data(), L), -11);
    EXPECT_EQ(zor::db_store(other, key.data(), record.data(), L), -11);
    EXPECT_EQ(zor::db_delete(other, key.data()), -11);
    EXPECT_EQ(record, std::string(L, ' '));
}

TEST_F(OpenTableTest, OpenWithoutCreateReportsTheMissingFileRecordFileFirst) {
    EXPECT_EQ(zor::db_open(platform::file_system(), base, false), -7);
    EXPECT_FALSE(fs.file_exists(key_path));
    fs.write_file(record_path, "");
    EXPECT_EQ(zor::db_open(platform::file_system(), base, false), -2);
    EXPECT_EQ(fs.open_handles(), 0);
    fs.write_file(key_path, "");
    EXPECT_EQ(zor::db_open(platform::file_system(), base, false), 0);
    EXPECT_EQ(zor::db_close(base), 0);
    EXPECT_EQ(fs.open_handles(), 0);
}

TEST_F(OpenTableTest, FilesThatCannotBeOpenedReport6And1) {
    fs.write_file(record_path, "");
    fs.set_read_only(record_path, true);
    EXPECT_EQ(zor::db_open(platform::file_system(), base, true), -6);
    EXPECT_FALSE(fs.file_exists(key_path));  // the key file is not touched
    fs.set_read_only(record_path, false);
    fs.write_file(key_path, "");
    fs.set_read_only(key_path, true);
    EXPECT_EQ(zor::db_open(platform::file_system(), base, true), -1);
    EXPECT_EQ(fs.open_handles(), 0);
    std::string record(L, ' ');
    EXPECT_EQ(zor::db_first(base, record.data(), L), -11);  // the table is as it was
}

TEST_F(OpenTableTest, ABasePathIsMatchedOverTheGivenLength) {
    open();
    ASSERT_EQ(store("MMM"), 0);
    std::string record(L, ' ');
    EXPECT_EQ(zor::db_first("/data/ADD", record.data(), L), 0);
    EXPECT_EQ(zor::db_first("/data/ADDRESSES", record.data(), L), -11);
}

TEST_F(OpenTableTest, ACloseEndsUseOfTheEntryAndTheTableHoldsTwelve) {
    open();
    ASSERT_EQ(zor::db_close(base), 0);
    std::string record(L, ' ');
    EXPECT_EQ(zor::db_first(base, record.data(), L), -11);
    EXPECT_EQ(zor::db_close(base), -11);

    std::vector<std::string> bases;
    for (int i = 0; i < 12; ++i) {
        bases.push_back("/data/DB" + std::to_string(i) + "X");
        ASSERT_EQ(zor::db_open(platform::file_system(), bases.back().c_str(), true), 0) << i;
    }
    EXPECT_EQ(zor::db_open(platform::file_system(), base, true), -13);
    ASSERT_EQ(zor::db_close(bases[4].c_str()), 0);
    EXPECT_EQ(zor::db_open(platform::file_system(), base, true), 0);  // a closed entry is handed on
    EXPECT_EQ(zor::db_first(base, record.data(), L), 1);
    EXPECT_EQ(zor::db_first(bases[5].c_str(), record.data(), L), 1);
}

}  // namespace
