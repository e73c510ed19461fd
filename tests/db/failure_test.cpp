// Every failure code of the entry operations, through the fake file layer's failing reads
// and writes.  The reads of the key file are those of the plain walk; the indexed walk
// reads the key file only to build its index, and writes as the plain walk does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/db/db_fixture.h"

namespace {

using dbtest::DbTest;
using dbtest::L;

struct FailureCase {
    const char* name;
    bool record_file;  // else the key file
    bool writes;       // else reads
    int after;         // successful calls before the failures start
    std::function<std::int16_t()> operation;
    std::int16_t expected;
};

constexpr const char* base = "/data/ADDRESS";

std::int16_t first() {
    std::string record(L, ' ');
    return zor::db_first(base, record.data(), L);
}

std::int16_t next_after_first() {
    std::string record(L, ' ');
    zor::db_first(base, record.data(), L);
    return zor::db_next(base, record.data(), L);
}

std::int16_t store_key(const char* name) {
    std::string key = dbtest::padded(name, 24);
    std::string record = dbtest::address_record(name);
    return zor::db_store(base, key.data(), record.data(), L);
}

std::int16_t find_with(const char* name, char fill) {
    std::string key = dbtest::padded(name, 24);
    std::string record(L, fill);
    return zor::db_find(base, key.data(), record.data(), L);
}

std::int16_t delete_key(const char* name) {
    std::string key = dbtest::padded(name, 24);
    return zor::db_delete(base, key.data());
}

std::int16_t store_new() {
    return store_key("NNN");
}
std::int16_t store_existing() {
    return store_key("MMM");
}
std::int16_t scan_ppp() {
    return find_with("PPP", '\0');
}
std::int16_t walk_ppp() {
    return find_with("PPP", ' ');
}
std::int16_t delete_ppp() {
    return delete_key("PPP");
}

// The counts follow the reads and writes of each operation on the four entries MMM, CCC,
// XXX, PPP with the position at MMM.
const FailureCase cases[] = {
    {"first_header", false, false, 0, first, -3},
    {"first_record", true, false, 0, first, -8},
    {"next_block", false, false, 2, next_after_first, -3},
    {"next_record", true, false, 1, next_after_first, -8},
    {"scan_group", false, false, 1, scan_ppp, -3},
    {"scan_record", true, false, 0, scan_ppp, -8},
    {"walk_block", false, false, 1, walk_ppp, -3},
    {"walk_record", true, false, 0, walk_ppp, -8},
    {"store_header", false, false, 0, store_new, -3},
    {"store_walk", false, false, 1, store_new, -3},
    {"store_key_block", false, true, 0, store_new, -4},
    {"store_record", true, true, 0, store_new, -9},
    {"store_neighbour", false, true, 1, store_new, -4},
    {"store_header_write", false, true, 3, store_new, -4},
    {"replace_record", true, true, 0, store_existing, -9},
    {"delete_header", false, false, 0, delete_ppp, -3},
    {"delete_freed_block", false, true, 0, delete_ppp, -4},
    {"delete_header_write", false, true, 1, delete_ppp, -3},
    {"delete_lower_read", false, false, 2, delete_ppp, -3},
    {"delete_lower_write", false, true, 2, delete_ppp, -4},
    {"delete_higher_write", false, true, 3, delete_ppp, -4},
};

class Failures : public DbTest,
                 public ::testing::WithParamInterface<std::tuple<FailureCase, zor::DbWalk>> {};

TEST_P(Failures, GiveTheirCode) {
    const FailureCase& c = std::get<0>(GetParam());
    walk_kind = std::get<1>(GetParam());
    open();
    ASSERT_EQ(store("MMM"), 0);
    ASSERT_EQ(store("CCC"), 36);
    ASSERT_EQ(store("XXX"), 36);
    ASSERT_EQ(store("PPP"), 36);
    const char* path = c.record_file ? record_path : key_path;
    if (c.writes) {
        fs.fail_writes_after(path, c.after);
    } else {
        fs.fail_reads_after(path, c.after);
    }
    EXPECT_EQ(c.operation(), c.expected);
}

// Every case with the plain walk; with the indexed walk those that do not count key reads.
std::vector<std::tuple<FailureCase, zor::DbWalk>> walks_of_cases() {
    std::vector<std::tuple<FailureCase, zor::DbWalk>> all;
    for (const FailureCase& c : cases) {
        all.emplace_back(c, zor::DbWalk::plain);
        if (c.record_file || c.writes) all.emplace_back(c, zor::DbWalk::indexed);
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Failures, ::testing::ValuesIn(walks_of_cases()), [](const auto& param_info) {
        return std::string(std::get<0>(param_info.param).name) +
               (std::get<1>(param_info.param) == zor::DbWalk::plain ? "_plain" : "_indexed");
    });

class FailureEffects : public DbTest {
  protected:
    void SetUp() override {
        walk_kind = zor::DbWalk::plain;
        open();
        store("MMM");
        store("CCC");
    }
};

TEST_F(FailureEffects, ReadingTheOldFreeTailFailsWith4) {
    ASSERT_EQ(remove("CCC"), 36);  // free_tail: block 3; position: MMM
    // Header, then MMM (the walk), then the free tail.
    fs.fail_reads_after(key_path, 2);
    EXPECT_EQ(remove("MMM"), -4);
    fs.fail_reads_after(key_path, -1);
    EXPECT_EQ(walk(), "MMM ");  // nothing was written
}

// A failed store takes back what it had written: the key block it appended goes, so that
// neither a walk nor a retry finds it.
TEST_F(FailureEffects, AFailedStoreLeavesNoKeyBlockBehind) {
    const std::string keys = key_file();
    fs.fail_writes_after(record_path, 0);
    EXPECT_EQ(store("AAA"), -9);
    EXPECT_EQ(key_file(), keys);
    EXPECT_EQ(store("AAA"), -9);
    EXPECT_EQ(key_file(), keys) << "a retry does not grow the key file";
    fs.fail_writes_after(record_path, -1);
    EXPECT_EQ(walk(), "CCC MMM ");
}

class TakeBack : public DbTest, public ::testing::WithParamInterface<zor::DbWalk> {
  protected:
    void SetUp() override { walk_kind = GetParam(); }
    // A fresh book holding the names, opened through the file system given.
    void fresh(const std::vector<std::string>& names, platform::FileSystem& through) {
        zor::db_close_all();
        fs.write_file(key_path, "");
        fs.write_file(record_path, "");
        platform::ScopedFileSystem scoped(through);
        open();
        for (const std::string& name : names)
            ASSERT_GE(store(name), 0);
    }
};

// An insertion whose write fails at any point (the key block, the record, the two
// neighbours, the header; for the only entry the header, the key block, the record) takes
// back what it wrote: the key file is as it was, and no record slot holds the entry, so that
// no recovery brings back a store reported as failed, and a retry finds the book as it was.
TEST_P(TakeBack, AStoreThatFailsAtAnyWriteLeavesNoTraceOfIt) {
    for (const std::vector<std::string>& book :
         {std::vector<std::string>{"CCC", "MMM"}, std::vector<std::string>{}}) {
        const int writes = book.empty() ? 3 : 5;
        for (int k = 0; k < writes; ++k) {
            dbtest::OneFailedWrite once(fs);
            fresh(book, once);
            const std::string keys = key_file();
            once.fail_at = once.writes() + k;
            EXPECT_LT(store("GGG"), 0) << book.size() << " " << k;
            EXPECT_EQ(key_file(), keys) << book.size() << " " << k;
            EXPECT_FALSE(dbtest::some_slot_holds(record_file(), "GGG")) << book.size() << " " << k;
            EXPECT_EQ(walk(), book.empty() ? "" : "CCC MMM ") << k;
            EXPECT_GE(store("GGG"), 0) << k << ": the book takes the store again";
            zor::db_close_all();
        }
    }
}

// The last insertion taken back after it was made (its flush failed): the book is as it was
// before, a reused block back on the free list, and a recovery finds no slot of it.
TEST_P(TakeBack, ATakenBackInsertionIsGone) {
    fresh({"CCC", "MMM"}, fs);
    ASSERT_EQ(remove("CCC"), 36);  // GGG reuses block 3 and slot 3; ZZZ is appended
    const std::string keys = key_file();
    for (const char* name : {"GGG", "ZZZ"}) {
        ASSERT_GE(store(name), 0);
        EXPECT_EQ(zor::db_take_back(base), 0) << name;
        EXPECT_EQ(key_file(), keys) << name;
        EXPECT_FALSE(dbtest::some_slot_holds(record_file(), name)) << name;
        EXPECT_EQ(walk(), "MMM ") << name;
    }
    EXPECT_EQ(zor::db_take_back(base), zor::db_no_entry) << "only right after the store";
    ASSERT_GE(store("ZZZ"), 0);
    EXPECT_EQ(walk(), "MMM ZZZ ");
    EXPECT_EQ(zor::db_take_back(base), zor::db_no_entry) << "the walk came between";
}

// A replacement whose record write fails part-way puts back the record it replaced: the
// entry is as it was, not half of each, and a retry or a recovery finds the old record.  So
// is a replacement taken back after it was made (its flush failed).
TEST_P(TakeBack, AFailedReplacementPutsBackTheRecordItReplaced) {
    dbtest::OneFailedWrite once(fs);
    fresh({"CCC", "MMM"}, once);
    const std::string keys = key_file();
    const std::string records = record_file();
    once.fail_at = once.writes();
    once.bytes = 100;  // the name and the new telephone number
    EXPECT_EQ(store("MMM", "03-1234"), -9);
    EXPECT_TRUE(record_file() == records);
    EXPECT_EQ(key_file(), keys);
    ASSERT_EQ(store("MMM", "03-1234"), L);
    EXPECT_EQ(zor::db_take_back(base), 0);
    EXPECT_TRUE(record_file() == records);
    EXPECT_EQ(key_file(), keys);
    EXPECT_EQ(walk(), "CCC MMM ");
    zor::db_close_all();  // before the file system it was opened through goes
}

INSTANTIATE_TEST_SUITE_P(Engine, TakeBack,
                         ::testing::Values(zor::DbWalk::plain, zor::DbWalk::indexed),
                         dbtest::walk_name);

}  // namespace
