// The in-memory index: built by one reading of the key file, it answers every walk without
// reading the key file again, follows the engine's own writes, and is built again when
// another program changed the file under it.
#include <gtest/gtest.h>

#include <string>

#include "tests/db/db_fixture.h"

namespace {

using dbtest::L;

class IndexTest : public dbtest::DbTest {
  protected:
    void SetUp() override { open(); }
    // The two files of a book with these entries, made with the plain walk elsewhere.
    std::pair<std::string, std::string> other_book(std::initializer_list<const char*> names) {
        fs.make_directory("/other");
        zor::DbWalk previous = zor::db_set_walk(zor::DbWalk::plain);
        EXPECT_EQ(zor::db_open(platform::file_system(), "/other/ADDRESS", true), 0);
        zor::db_set_walk(previous);
        for (const char* name : names) {
            std::string key = dbtest::padded(name, 24);
            std::string record = dbtest::address_record(name, "other");
            EXPECT_GE(zor::db_store("/other/ADDRESS", key.data(), record.data(), L), 0);
        }
        zor::db_close("/other/ADDRESS");
        return {fs.read_file("/other/ADDRESS.KEY"), fs.read_file("/other/ADDRESS.REC")};
    }
};

TEST_F(IndexTest, WalksReadOnlyRecordsOnceTheIndexIsBuilt) {
    for (const char* name : {"MMM", "CCC", "XXX", "PPP", "AAA"})
        ASSERT_GE(store(name), 0);
    fs.fail_reads_after(key_path, 0);
    EXPECT_EQ(walk(), "AAA CCC MMM PPP XXX ");
    std::string found;
    EXPECT_EQ(find("PPP", false, &found), 0);
    EXPECT_EQ(find("CC", true, &found), 0);
    EXPECT_EQ(found, "CCC");
    EXPECT_EQ(store("NNN"), 36);
    EXPECT_EQ(remove("XXX"), 36);
    EXPECT_EQ(store("MMM", "2"), L);
    EXPECT_EQ(walk(), "AAA CCC MMM NNN PPP ");
}

TEST_F(IndexTest, ABookChangedByAnotherProgramIsReadAgain) {
    ASSERT_GE(store("AAA"), 0);
    ASSERT_GE(store("BBB"), 0);
    ASSERT_EQ(find("BBB", false), 0);  // the position is BBB's block
    // Another program replaces the book with one of the same length.
    auto [keys, records] = other_book({"CCC", "DDD"});
    ASSERT_EQ(keys.size(), key_file().size());
    fs.write_file(key_path, keys);
    fs.write_file(record_path, records);
    std::string found;
    EXPECT_EQ(find("BBB", false), 1);
    EXPECT_EQ(find("DDD", true, &found), 0);
    EXPECT_EQ(walk(), "CCC DDD ");
    EXPECT_EQ(store("BBB"), 36);
    auto [expected_keys, expected_records] = other_book({"BBB"});  // the other book, one more
    EXPECT_EQ(key_file(), expected_keys);
}

TEST_F(IndexTest, ABookDamagedByAnotherProgramTakesNoMoreStores) {
    ASSERT_GE(store("AAA"), 0);
    ASSERT_GE(store("BBB"), 0);
    std::string keys = key_file();
    keys.replace(36 + 4, 4, dbtest::le32(9));  // AAA's next_block past the end
    fs.write_file(key_path, keys);
    fs.start_recording();
    EXPECT_EQ(store("CCC"), -12);
    EXPECT_EQ(remove("AAA"), -12);
    EXPECT_TRUE(fs.writes().empty());
    std::string found;
    EXPECT_EQ(find("AAA", true, &found), 0);  // what can be read still is
}

TEST_F(IndexTest, ALargeKeyFileIsReadInPieces) {
    const int n = 30000;  // more blocks than one read takes
    for (int i = 0; i < n; ++i)
        ASSERT_GE(store("K" + std::to_string(100000 + i)), 0);
    zor::db_close(base);
    open();
    fs.fail_reads_after(key_path, 0);
    std::string found;
    EXPECT_EQ(find("K129999", false, &found), 0);
    EXPECT_EQ(find("K100000", true, &found), 0);
    std::string record(L, ' ');
    int count = 0;
    for (int r = zor::db_first(base, record.data(), L); r == 0;
         r = zor::db_next(base, record.data(), L)) {
        ++count;
    }
    EXPECT_EQ(count, n);
}

}  // namespace
