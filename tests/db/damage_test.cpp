// Damaged key files: every walk ends, nothing wrong is returned, and nothing is written.
#include <gtest/gtest.h>

#include <string>

#include "tests/db/db_fixture.h"

namespace {

using dbtest::DbTest;
using dbtest::freed_block;
using dbtest::header_block;
using dbtest::key_block;
using dbtest::L;

constexpr std::int16_t damaged = -12;

class DamageTest : public DbTest {
  protected:
    // Puts the key file and a record file with a plain-named record in every slot it needs.
    void books(const std::string& keys) {
        std::string records(L, '#');
        for (std::size_t n = 2; n <= keys.size() / 36 + 1; ++n) {
            records += dbtest::scrambled(dbtest::address_record("slot" + std::to_string(n)));
        }
        fs.write_file(key_path, keys);
        fs.write_file(record_path, records);
        open();
        fs.start_recording();
    }

    std::int16_t first() {
        std::string record(L, ' ');
        return zor::db_first(base, record.data(), L);
    }

    // db_first, then db_next (or db_prev) until it stops; the steps that succeeded.
    int steps(bool forward, std::int16_t& last) {
        std::string record(L, ' ');
        last = zor::db_first(base, record.data(), L);
        int n = 0;
        while (last == 0 && n < 1000) {
            last = forward ? zor::db_next(base, record.data(), L)
                           : zor::db_prev(base, record.data(), L);
            if (last == 0) ++n;
        }
        return n;
    }

    void expect_nothing_written() { EXPECT_TRUE(fs.writes().empty()); }
};

TEST_F(DamageTest, ALinkPastTheEndOfTheFile) {
    books(header_block(2, 2, 0, 0) + key_block(0, 9, 2, "AAA"));
    std::int16_t last = 0;
    EXPECT_EQ(steps(true, last), 0);
    EXPECT_EQ(last, damaged);
    EXPECT_EQ(find("AAA", false), 0);
    EXPECT_EQ(find("BBB", false), damaged);
    EXPECT_EQ(find("BBB", true), 1);  // the scan follows no links
    EXPECT_EQ(find("AAA", false), 0);
    EXPECT_EQ(store("BBB"), damaged);
    EXPECT_EQ(find("AAA", false), 0);
    EXPECT_EQ(remove("BBB"), damaged);
    expect_nothing_written();
}

TEST_F(DamageTest, AChainThatLoopsBack) {
    books(header_block(2, 3, 0, 0) + key_block(0, 3, 2, "AAA") + key_block(2, 2, 3, "BBB"));
    std::int16_t last = 0;
    EXPECT_LE(steps(true, last), 1);
    EXPECT_EQ(last, damaged);
    EXPECT_EQ(find("CCC", false), damaged);
    EXPECT_EQ(store("CCC"), damaged);
    EXPECT_EQ(remove("CCC"), damaged);
    EXPECT_EQ(find("BBB", false), 0);  // what can be found still is
    expect_nothing_written();
}

TEST_F(DamageTest, ARingWhoseLinksAgreeEndsWalksBothWays) {
    books(header_block(2, 4, 0, 0) + key_block(4, 3, 2, "AAA") + key_block(2, 4, 3, "BBB") +
          key_block(3, 2, 4, "CCC"));
    for (bool forward : {true, false}) {
        std::int16_t last = 0;
        EXPECT_LE(steps(forward, last), 2) << forward;
        EXPECT_EQ(last, damaged) << forward;
    }
    EXPECT_EQ(find("DDD", false), damaged);
    EXPECT_EQ(store("DDD"), damaged);
    expect_nothing_written();
}

TEST_F(DamageTest, ABlockThatDoesNotCarryItsOwnNumber) {
    books(header_block(2, 3, 0, 0) + key_block(0, 3, 2, "AAA") + key_block(2, 0, 7, "BBB"));
    std::int16_t last = 0;
    EXPECT_EQ(steps(true, last), 0);
    EXPECT_EQ(last, damaged);
    EXPECT_EQ(find("BBB", true), damaged);  // its record slot would be slot 7
    EXPECT_EQ(find("BBB", false), damaged);
    EXPECT_EQ(store("BBB"), damaged);
    expect_nothing_written();
}

TEST_F(DamageTest, AFileLengthThatIsNotAMultipleOf36) {
    books(header_block(2, 2, 0, 0) + key_block(0, 0, 2, "AAA") + "x");
    EXPECT_EQ(first(), damaged);
    EXPECT_EQ(find("AAA", false), damaged);
    EXPECT_EQ(find("AAA", true), damaged);
    EXPECT_EQ(store("BBB"), damaged);
    EXPECT_EQ(remove("AAA"), damaged);
    expect_nothing_written();
}

TEST_F(DamageTest, AHeaderCutShort) {
    books(header_block(2, 2, 0, 0).substr(0, 20));
    EXPECT_EQ(first(), damaged);
    EXPECT_EQ(store("AAA"), damaged);
    expect_nothing_written();
}

TEST_F(DamageTest, AFirstBlockThatIsTheHeader) {
    books(header_block(1, 2, 0, 0) + key_block(0, 0, 2, "AAA"));
    EXPECT_EQ(first(), damaged);
    EXPECT_EQ(store("BBB"), damaged);
    expect_nothing_written();
}

TEST_F(DamageTest, ALiveLinkToAFreedBlock) {
    books(header_block(2, 3, 3, 3) + key_block(0, 3, 2, "AAA") + freed_block(0, 0, 3));
    std::int16_t last = 0;
    EXPECT_EQ(steps(true, last), 0);
    EXPECT_EQ(last, damaged);
    expect_nothing_written();
}

TEST_F(DamageTest, AFreeListThatLeadsToALiveEntryIsNotReused) {
    // free_head and free_tail name BBB's live block: reusing it would overwrite BBB.
    books(header_block(2, 3, 3, 3) + key_block(0, 3, 2, "AAA") + key_block(2, 0, 3, "BBB"));
    EXPECT_EQ(store("CCC"), damaged);
    EXPECT_EQ(remove("AAA"), damaged);
    expect_nothing_written();
    EXPECT_EQ(walk(), "slot2 slot3 ");
}

TEST_F(DamageTest, AFreeListLinkPastTheEnd) {
    books(header_block(2, 2, 3, 3) + key_block(0, 0, 2, "AAA") + freed_block(0, 8, 3));
    EXPECT_EQ(store("BBB"), damaged);
    expect_nothing_written();
}

}  // namespace
