// Damaged key files: every walk ends, nothing wrong is returned, and nothing is written.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/db/db_fixture.h"

namespace {

using dbtest::DbTest;
using dbtest::freed_block;
using dbtest::header_block;
using dbtest::key_block;
using dbtest::L;

constexpr std::int16_t damaged = -12;

class DamageTest : public dbtest::BothWalks {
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

TEST_P(DamageTest, ALinkPastTheEndOfTheFile) {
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

TEST_P(DamageTest, AChainThatLoopsBack) {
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

TEST_P(DamageTest, ARingWhoseLinksAgreeEndsWalksBothWays) {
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

TEST_P(DamageTest, ABlockThatDoesNotCarryItsOwnNumber) {
    books(header_block(2, 3, 0, 0) + key_block(0, 3, 2, "AAA") + key_block(2, 0, 7, "BBB"));
    std::int16_t last = 0;
    EXPECT_EQ(steps(true, last), 0);
    EXPECT_EQ(last, damaged);
    EXPECT_EQ(find("BBB", true), damaged);  // its record slot would be slot 7
    EXPECT_EQ(find("BBB", false), damaged);
    EXPECT_EQ(store("BBB"), damaged);
    expect_nothing_written();
}

TEST_P(DamageTest, AFirstBlockThatIsTheHeader) {
    books(header_block(1, 2, 0, 0) + key_block(0, 0, 2, "AAA"));
    EXPECT_EQ(first(), damaged);
    EXPECT_EQ(store("BBB"), damaged);
    expect_nothing_written();
}

TEST_P(DamageTest, ALiveLinkToAFreedBlock) {
    books(header_block(2, 3, 3, 3) + key_block(0, 3, 2, "AAA") + freed_block(0, 0, 3));
    std::int16_t last = 0;
    EXPECT_EQ(steps(true, last), 0);
    EXPECT_EQ(last, damaged);
    expect_nothing_written();
}

TEST_P(DamageTest, AFreeListThatLeadsToALiveEntryIsNotReused) {
    // free_head and free_tail name BBB's live block: reusing it would overwrite BBB.
    books(header_block(2, 3, 3, 3) + key_block(0, 3, 2, "AAA") + key_block(2, 0, 3, "BBB"));
    EXPECT_EQ(store("CCC"), damaged);
    EXPECT_EQ(remove("AAA"), damaged);
    expect_nothing_written();
    EXPECT_EQ(walk(), "slot2 slot3 ");
}

TEST_P(DamageTest, AFreeListLinkPastTheEnd) {
    books(header_block(2, 2, 3, 3) + key_block(0, 0, 2, "AAA") + freed_block(0, 8, 3));
    EXPECT_EQ(store("BBB"), damaged);
    expect_nothing_written();
}

// Random damage to the links of a sound book of ten entries: whatever the engine makes of
// it, every walk ends, every result is one of the engine's, and an entry that is found is
// the one asked for.
TEST_P(DamageTest, RandomDamageToTheLinksNeverHangsOrFindsTheWrongEntry) {
    const char* names[] = {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "III", "JJJ"};
    open();
    for (int i : {4, 1, 7, 0, 9, 2, 5, 8, 3, 6})
        ASSERT_GE(store(names[i]), 0);
    ASSERT_EQ(remove("CCC"), 36);
    ASSERT_EQ(remove("HHH"), 36);
    zor::db_close(base);
    const std::string sound_keys = key_file();
    const std::string sound_records = record_file();

    std::mt19937 rng(2024);
    for (int round = 0; round < 1500; ++round) {
        std::string keys = sound_keys;
        int blocks = static_cast<int>(keys.size() / 36);
        for (int hits = 1 + static_cast<int>(rng() % 3); hits > 0; --hits) {
            int block = static_cast<int>(rng() % blocks);
            int field = static_cast<int>(rng() % (block == 0 ? 4 : 3));
            std::uint32_t value = rng() % 4 == 0 ? static_cast<std::uint32_t>(rng())
                                                 : static_cast<std::uint32_t>(rng() % (blocks + 3));
            keys.replace(static_cast<std::size_t>(block * 36 + field * 4), 4, dbtest::le32(value));
        }
        if (rng() % 10 == 0) keys.resize(keys.size() - 1 - rng() % 35);
        fs.write_file(key_path, keys);
        fs.write_file(record_path, sound_records);
        ASSERT_EQ(zor::db_open(platform::file_system(), base, true), 0);

        for (bool forward : {true, false}) {
            std::int16_t last = 0;
            int n = steps(forward, last);
            ASSERT_LT(n, blocks) << round;
            ASSERT_TRUE(last == 1 || last == damaged) << round << " " << last;
        }
        for (const char* name : names) {
            for (bool scan : {true, false}) {
                std::string found;
                std::int16_t r = find(name, scan, &found);
                ASSERT_TRUE(r == 0 || r == 1 || r == damaged) << round << " " << r;
                if (r == 0) {
                    ASSERT_EQ(found, name) << round;
                }
            }
        }
        std::int16_t r = store(names[rng() % 10]);
        ASSERT_TRUE(r == 0 || r == 36 || r == L || r == damaged) << round << " " << r;
        r = remove(names[rng() % 10]);
        ASSERT_TRUE(r == 1 || r == 36 || r == damaged) << round << " " << r;
        std::int16_t last = 0;
        ASSERT_LT(steps(true, last), blocks + 1) << round;
        zor::db_close(base);
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, DamageTest,
                         ::testing::Values(zor::DbWalk::plain, zor::DbWalk::indexed),
                         dbtest::walk_name);

}  // namespace
