// The sorted runs of the index against std::set: inserts that split runs, erases that empty
// them, and the lower and upper places of short keys.
#include "db/sorted_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

namespace {

zor::SortedEntry entry_of(const std::string& key, std::uint32_t block) {
    zor::SortedEntry e{};
    std::memcpy(e.key, key.data(), zor::key_length);
    e.block = block;
    return e;
}

std::string key_at(const zor::SortedKeys& keys, zor::SortedKeys::Place p) {
    return std::string(reinterpret_cast<const char*>(keys.at(p).key), zor::key_length);
}

TEST(SortedKeys, FollowsASetThroughInsertsAndErases) {
    std::mt19937 rng(7);
    zor::SortedKeys keys;
    std::set<std::string> model;
    for (int i = 0; i < 24000; ++i) {
        std::string key(zor::key_length, ' ');
        for (int c = 0; c < 4; ++c)
            key[c] = static_cast<char>('a' + rng() % 12);
        bool erase = i > 12000 && rng() % 3 != 0;
        if (erase) {
            EXPECT_EQ(keys.erase(reinterpret_cast<const unsigned char*>(key.data())),
                      model.erase(key) == 1);
        } else if (model.insert(key).second) {
            keys.insert(entry_of(key, static_cast<std::uint32_t>(i)));
        }
        ASSERT_EQ(keys.size(), model.size());
        if (i % 4000 != 3999) continue;
        std::string all;
        for (auto p = keys.begin(); !(p == keys.end()); p = keys.next(p))
            all += key_at(keys, p);
        std::string expected;
        for (const std::string& k : model)
            expected += k;
        ASSERT_EQ(all, expected) << i;
        // Backwards too.
        std::string back;
        for (auto p = keys.end(); !(p == keys.begin());) {
            p = keys.prev(p);
            back.insert(0, key_at(keys, p));
        }
        ASSERT_EQ(back, expected) << i;
        // Every key it holds is found where it stands; one it does not hold is not.
        for (const std::string& k : model) {
            auto p = keys.find(reinterpret_cast<const unsigned char*>(k.data()));
            ASSERT_FALSE(p == keys.end()) << k;
            ASSERT_EQ(key_at(keys, p), k);
        }
        const std::string absent(zor::key_length, 'z');
        EXPECT_TRUE(keys.find(reinterpret_cast<const unsigned char*>(absent.data())) == keys.end());
    }
    // Short keys: lower and upper bound the run of entries beginning with them.
    for (std::string prefix : {"", "a", "ab", "lll", "b", "m"}) {
        auto lo = keys.lower(reinterpret_cast<const unsigned char*>(prefix.data()),
                             static_cast<int>(prefix.size()));
        auto hi = keys.upper(reinterpret_cast<const unsigned char*>(prefix.data()),
                             static_cast<int>(prefix.size()));
        std::size_t n = 0;
        for (auto p = lo; !(p == hi); p = keys.next(p)) {
            ASSERT_EQ(key_at(keys, p).substr(0, prefix.size()), prefix);
            ++n;
        }
        std::size_t expected = 0;
        for (const std::string& k : model)
            expected += k.compare(0, prefix.size(), prefix) == 0;
        EXPECT_EQ(n, expected) << prefix;
    }
}

// Whole keys compare in words: the order must still be that of their bytes, unsigned, at
// every place where two keys may first differ.
TEST(SortedKeys, WholeKeysCompareAsTheirBytes) {
    const std::string base(zor::key_length, ' ');
    for (int at : {0, 5, 7, 8, 12, 15, 16, 20, 23}) {
        for (auto [a, b] : {std::pair{0x41, 0x42}, {0x7F, 0x80}, {0x81, 0xFC}, {0x00, 0xFF}}) {
            std::string x = base, y = base;
            x[static_cast<std::size_t>(at)] = static_cast<char>(a);
            y[static_cast<std::size_t>(at)] = static_cast<char>(b);
            const auto* px = reinterpret_cast<const unsigned char*>(x.data());
            const auto* py = reinterpret_cast<const unsigned char*>(y.data());
            EXPECT_LT(zor::compare_keys(px, py, zor::key_length), 0) << at << ' ' << a;
            EXPECT_GT(zor::compare_keys(py, px, zor::key_length), 0) << at << ' ' << a;
            EXPECT_EQ(zor::compare_keys(px, px, zor::key_length), 0);
            // Over fewer bytes than the first difference, they are equal.
            EXPECT_EQ(zor::compare_keys(px, py, at), 0) << at;
        }
    }
}

}  // namespace
