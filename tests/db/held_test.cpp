// Stores held for bulk registration: the files come out as the same stores one by one
// would write them, in an order that keeps the book sound wherever it is cut short.
#include <gtest/gtest.h>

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

TEST_F(HeldTest, AStoreIntoTheListIsNotHeld) {
    ASSERT_EQ(store("CCC"), 0);
    ASSERT_EQ(store("MMM"), 36);
    ASSERT_EQ(hold("XXX"), 36);
    ASSERT_EQ(remove("CCC"), 36);  // writes XXX first
    EXPECT_EQ(walk(), "MMM XXX ");
    std::string key = dbtest::padded("DDD", 24) + '\0';
    std::string record = dbtest::address_record("DDD");
    const std::string key_before = key, record_before = record;
    fs.start_recording();
    EXPECT_EQ(zor::db_store_held(base, key.data(), record.data(), L), zor::db_not_held);
    EXPECT_EQ(key, key_before);
    EXPECT_EQ(record, record_before);
    EXPECT_EQ(hold("ZZZ"), zor::db_not_held);  // a freed block would be reused
    EXPECT_TRUE(fs.writes().empty());
    EXPECT_EQ(zor::db_held_count(base), 0);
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
        EXPECT_EQ(record_file(), records) << k;
        EXPECT_EQ(walk(), "CCC MMM ") << k;
        EXPECT_EQ(store("NNN"), 36) << k << ": the book takes stores";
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

TEST_F(HeldTest, APlainWalkHoldsNothing) {
    zor::db_close(base);
    walk_kind = zor::DbWalk::plain;
    open();
    EXPECT_EQ(hold("AAA"), zor::db_not_held);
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
