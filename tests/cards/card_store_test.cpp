// The card store's interface for the programs that change entries: an entry kept in step
// writes its card and the state together, so that the next sync finds both sides agreeing;
// the card of an entry read back with its other properties; the state read as written.
#include "cards/card_store.h"

#include <gtest/gtest.h>

#include "cards/card_sync.h"
#include "db/engine.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/book_reader.h"

namespace {

constexpr const char* kBase = "/data/ADDRESS";

std::string u(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

class CardStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs.make_directory("/data");
        ASSERT_GE(zor::db_open(platform::file_system(), kBase, true), 0);
    }
    void TearDown() override { zor::db_close_all(); }

    // Stores the entry in the book and keeps its card in step, as --add would.
    void add(const std::string& record, const std::string& previous = {}) {
        std::string key = record.substr(0, 24), copy = record;
        ASSERT_GE(zor::db_store(kBase, key.data(), copy.data(), 384), 0);
        if (!previous.empty()) {
            std::string old = previous;
            old.resize(24, ' ');
            ASSERT_EQ(zor::db_delete(kBase, old.data()), zor::db_changed);
        }
        ASSERT_EQ(store.keep_entry(record.data(), previous), 0);
    }
    zor::SyncReport sync() {
        zor::SyncReport report;
        zor::CardStore again(zor::CardStore::of_book("/data/"));
        EXPECT_EQ(again.open(true), 0);
        zor::sync_book(again, kBase, ' ', report);
        EXPECT_FALSE(report.failed);
        return report;
    }
    static long changes(const zor::SyncReport& r) {
        long n = 0;
        for (long c : r.counts)
            n += c;
        return n;
    }

    platform::MemoryFileSystem fs;
    platform::ScopedFileSystem scoped{fs};
    zor::CardStore store{zor::CardStore::of_book("/data/")};
};

TEST_F(CardStoreTest, EntriesKeptInStepNeedNoSync) {
    ASSERT_EQ(store.open(true), 0);
    add(zortest::address_record({.name = "山田 太郎", .tel = "1"}));
    add(zortest::address_record({.name = "B"}));
    ASSERT_EQ(store.drop_entry("B"), 0);
    std::string key = "B";
    key.resize(24, ' ');
    ASSERT_EQ(zor::db_delete(kBase, key.data()), zor::db_changed);
    ASSERT_EQ(store.save(), 0);
    EXPECT_EQ(changes(sync()), 0);

    // A property the entry has no place for, added to its card, stays through a rename.
    zor::Card card;
    ASSERT_TRUE(store.card_of("山田 太郎", card));
    card.properties.push_back({"", "", "EMAIL", "", "taro@example.jp"});
    zor::CardItem* item = store.item_of_name("山田 太郎");
    ASSERT_NE(item, nullptr);
    const std::string href = item->href, uid = item->uid;
    ASSERT_EQ(store.write(*item, zor::card_text(card)), 0);
    add(zortest::address_record({.name = "山田 一郎", .tel = "1"}), "山田 太郎");
    ASSERT_EQ(store.save(), 0);
    EXPECT_EQ(changes(sync()), 0);
    ASSERT_TRUE(store.card_of("山田 一郎", card));
    EXPECT_EQ(store.item_of_name("山田 一郎")->href, href);
    EXPECT_EQ(zor::card_uid(card), uid);
    EXPECT_EQ(zor::card_value(card, "FN"), u(u8"山田 一郎"));
    EXPECT_EQ(zor::card_values(card, "EMAIL"), std::vector<std::string>{"taro@example.jp"});
    EXPECT_EQ(store.item_of_name("山田 太郎"), nullptr);
}

TEST_F(CardStoreTest, TheStateReadsBackAsItWasWritten) {
    ASSERT_EQ(store.open(true), 0);
    store.set_version("4.0");
    add(zortest::address_record({.name = "A B", .group = 'X'}));
    zor::CardItem* item = store.item_of_name("A B");
    item->uid = "odd uid\twith%tab";
    const zor::CardItem written = *item;
    ASSERT_EQ(store.save(), 0);
    zor::CardStore again(zor::CardStore::of_book("/data/"));
    ASSERT_EQ(again.open(false), 0);
    EXPECT_EQ(again.version(), "4.0");
    ASSERT_EQ(again.items().size(), 1u);
    const zor::CardItem& read = again.items()[0];
    EXPECT_EQ(read.href, written.href);
    EXPECT_EQ(read.uid, written.uid);
    EXPECT_EQ(read.modified_ns, written.modified_ns);
    EXPECT_EQ(read.inode, written.inode);
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.record_hash, written.record_hash);
    EXPECT_EQ(read.tail_hash, written.tail_hash);
    EXPECT_EQ(read.group, 'X');
}

TEST_F(CardStoreTest, ANewCardIsNamedAfterItsUidWhenThatIsSafe) {
    ASSERT_EQ(store.open(true), 0);
    EXPECT_EQ(store.href_for("abc-1_2.3+4"), "abc-1_2.3+4.vcf");
    const std::string unsafe = store.href_for("a/b");
    EXPECT_EQ(unsafe.size(), 20u) << unsafe;
    EXPECT_EQ(unsafe.find('/'), std::string::npos);
    EXPECT_EQ(store.href_for("a/b"), unsafe) << "the same hash each time";
    // A new UID is a random UUID, safe as a file name, and none that a card has.
    const std::string uid = store.new_uid();
    EXPECT_EQ(uid.size(), 36u) << uid;
    EXPECT_EQ(uid.find_first_not_of("0123456789abcdef-"), std::string::npos) << uid;
    EXPECT_EQ(uid[14], '4') << uid;
    EXPECT_EQ(store.href_for(uid), uid + ".vcf");
    EXPECT_NE(store.new_uid(), uid);
}

TEST_F(CardStoreTest, OnlyItsOwnLeftoversAreItsOwn) {
    for (const char* name : {"0b1c.vcf.zorlan.tmp", "displayname.zorlan.tmp", "zorlan-8E52.vcf.tmp",
                             "zorlan-41-conflict.vcf.tmp"}) {
        EXPECT_TRUE(zor::CardStore::own_partial(name)) << name;
    }
    for (const char* name :
         {"0b1c.vcf.tmp", "tmpa1b2c3", "zorlan-41.vcf", "a.zorlan", "displayname", "x.tmp"}) {
        EXPECT_FALSE(zor::CardStore::own_partial(name)) << name;
    }
}

TEST_F(CardStoreTest, ReadingsOfACard) {
    zor::Card card;
    ASSERT_TRUE(zor::parse_card(u(u8"BEGIN:VCARD\r\nFN:x\r\nX-PHONETIC-LAST-NAME:やまだ\r\n"
                                  "X-PHONETIC-FIRST-NAME:たろう\r\nEND:VCARD\r\n"),
                                card));
    EXPECT_EQ(zor::CardStore::reading_of(card), u(u8"やまだ たろう"));
    ASSERT_TRUE(zor::parse_card("BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n", card));
    EXPECT_EQ(zor::CardStore::reading_of(card), "");
}

}  // namespace
