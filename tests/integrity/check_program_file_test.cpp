// Installing and checking the uils record, on the in-memory file system with set stamps.
#include "integrity/check_program_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/console.h"
#include "platform/testing/fake_machine.h"

namespace {

using platform::DosStamp;

const char kPath[] = "/bin/ZORBAT";

std::string le16(int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string le32(std::uint32_t v) {
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}

// The record as its layout table gives it.
std::string record(int year, int month, int day, int hour, int minute, int sum,
                   std::uint32_t size) {
    return le16(year - 1900) + le16(month) + le16(day) + le16(hour) + le16(minute) + le16(sum) +
           le32(size) + "uils";
}

class Integrity : public ::testing::Test, protected platform::FakeMachine {
  protected:
    void SetUp() override {
        fs.make_directory("/bin");
        fs.set_clock_stamp(built);
    }
    // Installs on body and returns the result; the file then holds body and the record.
    std::int16_t install(const std::string& body) {
        fs.write_file(kPath, body);
        return zor::check_program_file(kPath, 'a');
    }
    std::int16_t check() { return zor::check_program_file(kPath, ' '); }

    DosStamp built = DosStamp::from_fields(2024, 3, 9, 14, 25, 40);
};

TEST_F(Integrity, InstallAppendsTheRecordWithTheStampSizeAndSignedSum) {
    struct Case {
        std::string body;
        int sum;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", (26 * 65 + 325) & 0xFFFF},
        {std::string(20, '\0') + "\xFF\x80\x7F\x01", (-1 - 128 + 127 + 1) & 0xFFFF},
        {std::string(3000, '\xFF'), (-3000) & 0xFFFF},
        {std::string(4096, 'z'), (4096 * 'z') & 0xFFFF},  // a whole number of pieces
    };
    for (const Case& c : cases) {
        EXPECT_EQ(install(c.body), 0);
        EXPECT_EQ(fs.read_file(kPath),
                  c.body + record(2024, 3, 9, 14, 25, c.sum,
                                  static_cast<std::uint32_t>(c.body.size() + 20)))
            << c.body.size();
        EXPECT_EQ(check(), 0) << c.body.size();
    }
    EXPECT_EQ(console.out, "");
}

TEST_F(Integrity, AFileWithARecordIsCheckedNotExtended) {
    ASSERT_EQ(install(std::string(5000, 'q')), 0);
    std::string installed = fs.read_file(kPath);
    EXPECT_EQ(zor::check_program_file(kPath, 'a'), 0);
    EXPECT_EQ(fs.read_file(kPath), installed);
    fs.set_stamp(kPath, DosStamp::from_fields(2024, 3, 9, 15, 0, 0));
    EXPECT_EQ(zor::check_program_file(kPath, 'a'), 1);
    EXPECT_EQ(fs.read_file(kPath), installed);
}

TEST_F(Integrity, EachDifferenceIsReportedInItsOrder) {
    const std::string body(3000, 'b');
    struct Case {
        const char* what;
        DosStamp stamp;
        std::string file;  // empty: the installed file
        const char* line;
    };
    std::string installed;
    {
        ASSERT_EQ(install(body), 0);
        installed = fs.read_file(kPath);
    }
    std::string changed = installed;
    changed[100] = 'c';
    std::string longer = std::string(20, '\0') + installed;  // same sum, other size
    std::string untagged = body + std::string(20, 'x');
    const Case cases[] = {
        {"sound", built, installed, ""},
        {"minutes only", DosStamp::from_fields(2024, 3, 9, 14, 59, 0), installed, ""},
        {"an hour later", DosStamp::from_fields(2024, 3, 9, 15, 25, 0), installed,
         "\033[33m\t作成時間  不一致\033[m\n"},
        {"another day and hour", DosStamp::from_fields(2024, 3, 10, 9, 0, 0), installed,
         "\033[33m\t作成年月日  不一致\033[m\n"},
        {"a changed byte", built, changed, "\033[33m\tＣＲＣ  不一致\033[m\n"},
        {"a changed length", built, longer, "\033[33m\tファイルサイズ  不一致\033[m\n"},
        {"no record at all", built, untagged, "\033[33m\t作成年月日  不一致\033[m\n"},
    };
    for (const Case& c : cases) {
        fs.write_file(kPath, c.file);
        fs.set_stamp(kPath, c.stamp);
        console.out.clear();
        EXPECT_EQ(check(), c.line[0] == '\0' ? 0 : 1) << c.what;
        EXPECT_EQ(console.out, c.line) << c.what;
    }
}

TEST_F(Integrity, FailuresPrintTheirLineAndLeaveTheFile) {
    fs.write_file(kPath, "short");
    EXPECT_EQ(zor::check_program_file(kPath, 'a'), -1);
    EXPECT_EQ(console.out, "File get Error\n\n");
    EXPECT_EQ(fs.read_file(kPath), "short");

    console.out.clear();
    EXPECT_EQ(zor::check_program_file("/bin/missing", 'a'), -1);
    EXPECT_EQ(console.out, "File Open Error\n\n");
    EXPECT_FALSE(fs.file_exists("/bin/missing")) << "a check creates nothing";

    // A read-only file can be checked, but installing cannot open it, whether it has its
    // record yet or not.
    console.out.clear();
    fs.write_file(kPath, std::string(100, 'p'));
    fs.set_read_only(kPath, true);
    EXPECT_EQ(zor::check_program_file(kPath, 'a'), -1);
    EXPECT_EQ(console.out, "File Open Error\n\n");
    EXPECT_EQ(fs.read_file(kPath), std::string(100, 'p'));
    fs.set_read_only(kPath, false);
    ASSERT_EQ(zor::check_program_file(kPath, 'a'), 0);
    fs.set_read_only(kPath, true);
    console.out.clear();
    EXPECT_EQ(zor::check_program_file(kPath, 'a'), -1);
    EXPECT_EQ(console.out, "File Open Error\n\n");
    EXPECT_EQ(check(), 0);
    fs.set_read_only(kPath, false);
    fs.write_file(kPath, std::string(100, 'p'));

    console.out.clear();
    fs.fail_writes_after(kPath, 0);
    EXPECT_EQ(zor::check_program_file(kPath, 'a'), -1);
    EXPECT_EQ(console.out, "File uils Informastin Put Error\n\n");
    EXPECT_EQ(fs.read_file(kPath), std::string(100, 'p'));
}

TEST_F(Integrity, TheOwnProgramCheckAnnouncesAndConfirms) {
    fs.write_file(kPath, std::string(100, 'p'));
    EXPECT_EQ(zor::check_own_program(kPath, "Ver 2.50   By Q.Harubo", true), 0);
    EXPECT_EQ(console.out,
              "/bin/ZORBAT Ver 2.50   By Q.Harubo ウイルスチェックを行います。\n"
              "/bin/ZORBAT Ver 2.50   By Q.Haruboは、正常だよ\n");
    fs.set_stamp(kPath, DosStamp::from_fields(2025, 1, 1, 0, 0, 0));
    console.out.clear();
    EXPECT_EQ(zor::check_own_program(kPath, "Ver 2.50   By Q.Harubo", false), 1);
    EXPECT_EQ(console.out,
              "/bin/ZORBAT Ver 2.50   By Q.Harubo ウイルスチェックを行います。\n"
              "\033[33m\t作成年月日  不一致\033[m\n");
}

}  // namespace
