// The check that a book was written with the scramble constant in force, on record files
// laid out here: slot n at (n - 1) * 384, each record scrambled as byte ^ index ^ constant.
#include "db/scramble_check.h"

#include <gtest/gtest.h>

#include <string>

#include "db/scramble.h"
#include "platform/os/file_system.h"
#include "platform/testing/memory_file_system.h"

namespace {

constexpr int kRecord = 384;

std::string stored(std::string record, unsigned constant) {
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] =
            static_cast<char>(static_cast<unsigned char>(record[i]) ^ (i & 0xFF) ^ constant);
    return record;
}

std::string entry(const std::string& name) {
    std::string r(kRecord, ' ');
    r.replace(0, name.size(), name);
    r[337] = '1';
    return r;
}

class ScrambleCheck : public ::testing::Test {
  protected:
    ~ScrambleCheck() override { zor::set_scramble_constant(zor::default_scramble_constant); }
    void write_slots(const std::string& slots) {
        fs_.write_file("/book/ADDRESS.REC", std::string(kRecord, '\0') + slots);
    }
    platform::MemoryFileSystem fs_;
    platform::ScopedFileSystem scoped_{fs_};
};

TEST_F(ScrambleCheck, TheFirstRecordWithBlankReservedBytesTellsTheConstant) {
    fs_.make_directory("/book");
    struct Case {
        const char* what;
        std::string slots;  // from slot 2 on
        unsigned in_force;
        bool agrees;
        unsigned book;
    } cases[] = {
        {"same constant", stored(entry("A"), 0x55), 0x55, true, 0x55},
        {"other constant", stored(entry("A"), 0x55), 0x56, false, 0x55},
        {"constant 0", stored(entry("B"), 0), 0x55, false, 0},
        {"a damaged slot first, then a record",
         std::string(kRecord, '\x01') + stored(entry("C"), 0x12), 0x55, false, 0x12},
        {"a slot of zeros tells nothing", std::string(kRecord, '\0'), 0x33, true, 0},
        {"a reserved byte out of line", stored(entry("D"), 0x55).replace(320, 1, "x"), 0x11, true,
         0},
        {"a short last slot tells nothing", stored(entry("E"), 0x55).substr(0, 383), 0x11, true, 0},
    };
    for (const Case& c : cases) {
        write_slots(c.slots);
        zor::set_scramble_constant(static_cast<std::uint8_t>(c.in_force));
        zor::ScrambleCheck got = zor::check_book_scramble(platform::file_system(), "/book/ADDRESS");
        EXPECT_EQ(got.agrees, c.agrees) << c.what;
        if (!c.agrees) {
            EXPECT_EQ(got.book_constant, c.book) << c.what;
        }
    }
}

TEST_F(ScrambleCheck, ABookWithoutRecordsAgreesWithAnyConstant) {
    fs_.make_directory("/book");
    zor::set_scramble_constant(0x01);
    EXPECT_TRUE(zor::check_book_scramble(platform::file_system(), "/book/ADDRESS").agrees)
        << "no record file";
    fs_.write_file("/book/ADDRESS.REC", std::string(kRecord, ' '));  // a password table only
    EXPECT_TRUE(zor::check_book_scramble(platform::file_system(), "/book/ADDRESS").agrees);
}

}  // namespace
