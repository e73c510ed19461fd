// The logical check (-x) on key files made by hand from the layout: the written counts, and
// the damage that the engine refuses to work on, which the check must not call sound.
#include <cstring>
#include <random>

#include "platform/os/dos_name.h"
#include "platform/os/forwarding_file_system.h"
#include "tests/support/support.h"
#include "tests/zorbat/rebuild_fixture.h"

namespace rebuildtest {
namespace {

const std::string kStart = "\033*データベース CHECK  開  始\n";
const std::string kEnd = "データベース CHECK  終  了\n";
const std::string kSound = "DataBase は正常です。\n\n";
const std::string kNotSound =
    "DataBase キーファイルが、正常では有りません。\n"
    "         リカバリーを行って下さい。\n\n";

std::string header(std::uint32_t first, std::uint32_t free_head = 0, std::uint32_t free_tail = 0) {
    return le32(first) + le32(0) + le32(free_head) + le32(free_tail) + std::string(20, '\0');
}
std::string live(std::uint32_t prev, std::uint32_t next, std::uint32_t self, const char* name) {
    return le32(prev) + le32(next) + le32(self) + scrambled(padded(name));
}
std::string freed(std::uint32_t prev, std::uint32_t next, std::uint32_t self) {
    return le32(prev) + le32(next) + le32(self) + std::string(24, '\0');
}
std::string damage(int block, const char* reason) {
    return "キーファイルの " + std::to_string(block) + " 番のブロックで、" + reason + "\n";
}

// The book's key file as a sparse file of the given length: what lies beyond its bytes reads
// as zeros, as the holes of a file cut longer with truncate do.
class SparseKeyFile final : public platform::ForwardingFileSystem {
  public:
    SparseKeyFile(platform::FileSystem& inner, std::int64_t length)
        : ForwardingFileSystem(inner), length_(length) {}
    int open(std::string_view path, platform::OpenMode mode) override {
        const int handle = ForwardingFileSystem::open(path, mode);
        if (handle >= 0 && platform::dos_name::names_equal(path, kKeyFile)) key_ = handle;
        return handle;
    }
    std::int64_t length(int handle) override {
        return handle == key_ ? length_ : ForwardingFileSystem::length(handle);
    }
    int version(int handle, platform::FileVersion& version) override {
        const int r = ForwardingFileSystem::version(handle, version);
        if (handle == key_) version.length = length_;
        return r;
    }
    std::int64_t read_at(int handle, std::uint64_t offset, void* buffer,
                         std::size_t size) override {
        if (handle != key_) return ForwardingFileSystem::read_at(handle, offset, buffer, size);
        if (offset >= static_cast<std::uint64_t>(length_)) return 0;
        size = std::min<std::size_t>(size, static_cast<std::size_t>(length_ - offset));
        std::memset(buffer, 0, size);
        ForwardingFileSystem::read_at(handle, offset, buffer, size);
        return static_cast<std::int64_t>(size);
    }
    int stat(std::string_view path, platform::FileInfo& info) override {
        const int r = ForwardingFileSystem::stat(path, info);
        if (r == 0 && platform::dos_name::names_equal(path, kKeyFile)) info.length = length_;
        return r;
    }

  private:
    std::int64_t length_;
    int key_ = -1;
};

class CheckTest : public RebuildTest {
  protected:
    // Damages the book's key file in many random ways, one at a time.
    void damage_at_random(unsigned seed);
};

TEST_F(CheckTest, CountsAndDamage) {
    struct Case {
        const char* what;
        std::string key_file;
        std::string report;
    };
    // Three entries AAA (2), BBB (3), CCC (4), linked in that order.
    const std::string a = live(0, 3, 2, "AAA"), b = live(2, 4, 3, "BBB"), c = live(3, 0, 4, "CCC");
    const Case cases[] = {
        {"sound", header(2) + a + b + c, check_counts(3, 3) + kSound},
        {"a deletion", header(2, 5, 5) + a + b + c + freed(0, 0, 5),
         check_counts(4, 3) + kNotSound},
        {"a loop", header(2) + a + b + live(3, 3, 4, "CCC"),
         check_counts(3, 3) + damage(4, "キーの連鎖が一度通ったブロックに戻っています。") +
             kNotSound},
        {"a link past the end", header(2) + a + b + live(3, 9, 4, "CCC"),
         check_counts(3, 3) + damage(4, "キーの連鎖がファイルの外を指しています。") + kNotSound},
        {"a freed block on the chain", header(2, 4, 4) + a + b + freed(0, 0, 4),
         check_counts(3, 3) + damage(4, "キーの連鎖が削除済みのブロックに入っています。") +
             kNotSound},
        {"a wrong back link", header(2) + a + b + live(2, 0, 4, "CCC"),
         check_counts(3, 3) + damage(4, "前のブロックへのつながりが合いません。") + kNotSound},
        {"keys out of order", header(2) + a + b + live(3, 0, 4, "ABC"),
         check_counts(3, 3) + damage(4, "キーの順序が乱れています。") + kNotSound},
        {"a free list that ends elsewhere",
         header(2, 5, 6) + a + b + c + freed(0, 0, 5) + freed(5, 0, 6),
         check_counts(5, 3) + damage(6, "空きブロックの連鎖が壊れています。") + kNotSound},
        {"a block of zeros", header(2) + a + b + c + std::string(36, '\0'),
         check_counts(3, 3) + damage(5, "ブロックの番号が合いません。") + kNotSound},
        {"a part block at the end is a block no chain reaches",
         header(2) + a + b + c + std::string(20, 'x'), check_counts(4, 3) + kNotSound},
        {"unless nothing was written into it", header(2) + a + b + c + std::string(20, '\0'),
         check_counts(3, 3) + kSound},
        {"a wrong own number on the chain", header(2) + a + live(2, 4, 7, "BBB") + c,
         "キーファイルが破壊されている為、チェック継続不能\n"},
        {"no first block", header(0, 2, 2) + freed(0, 0, 2),
         "キーファイルが破壊されている為、チェック不能\n"},
        {"only a header", header(2), "データーベースが、ありません。\n"},
    };
    for (const Case& k : cases) {
        fs.write_file(kKeyFile, k.key_file);
        EXPECT_EQ(zorbat("-x"), 0) << k.what;
        EXPECT_EQ(console.out, kStart + k.report + kEnd) << k.what;
    }
}

// A book without entries (as zorbat --new-book makes it: both files empty) is empty, not
// missing, and sound; a record file that holds an entry makes the same key file a lost one.
TEST_F(CheckTest, ABookWithoutEntriesIsEmpty) {
    const std::string empty = "住所録は空です。まだ一件も登録されていません。\n";
    const struct Case {
        std::string key_file, record_file, report;
    } cases[] = {
        {"", "", empty},
        {header(0), std::string(2 * 384, ' '), empty},  // a header and the password table
        {"", std::string(3 * 384, ' '),
         "データーベースが、ありません。\n/data/ADDRESS.KEY には /data/ADDRESS.REC の 2 "
         "件のレコード"
         "のキーがありません。「zorbat -@」でレコードファイルから作り直せます。\n"},
        {header(2), "", "データーベースが、ありません。\n"},  // names a block that is not there
    };
    for (const Case& c : cases) {
        fs.write_file(kKeyFile, c.key_file);
        fs.write_file(kRecordFile, c.record_file);
        EXPECT_EQ(zorbat("-x"), 0);
        EXPECT_EQ(console.out, kStart + c.report + kEnd) << c.key_file.size();
        if (c.report != empty) continue;
        EXPECT_EQ(zorbat("-r"), 0);
        EXPECT_EQ(fs.read_file(kKeyFile), c.key_file) << "nothing to recover";
    }
}

TEST_F(CheckTest, OpenAndReadErrors) {
    EXPECT_EQ(zorbat("-x"), 0);
    EXPECT_EQ(console.out, kStart + "/data/ADDRESS.key Open Error\n" + kEnd);
    fs.write_file(kKeyFile, header(2) + live(0, 0, 2, "AAA"));
    fs.fail_reads_after(kKeyFile, 0, platform::file_error::kIo);
    EXPECT_EQ(zorbat("-x"), 0);
    EXPECT_EQ(console.out, kStart + "/data/ADDRESS.key Read Error\n" + kEnd);
}

TEST_F(CheckTest, RecoveryFollowsOnlyADifference) {
    struct Case {
        std::string key_file;
        bool recovers;
        int exit_code;  // a check that could not be made is no recovery
    };
    const Case cases[] = {
        {header(2) + live(0, 0, 2, "AAA"), false, 0},   // sound
        {header(2) + live(0, 2, 2, "AAA"), true, 0},    // a loop
        {header(2) + live(0, 0, 5, "AAA"), false, -1},  // -2: use -@
        {header(0, 2, 2) + freed(0, 0, 2), false, -1},  // -2
    };
    for (const Case& k : cases) {
        fs.write_file(kKeyFile, k.key_file);
        fs.write_file(kRecordFile,
                      password_table() + scrambled(zortest::address_record({.name = "AAA"})));
        EXPECT_EQ(zorbat("-r"), k.exit_code);
        EXPECT_EQ(console.out.find("「zorbat -@」でリカバリーして下さい。") != std::string::npos,
                  k.exit_code != 0)
            << console.out;
        EXPECT_EQ(console.out.find("リカバリーを行います") != std::string::npos, k.recovers)
            << console.out;
    }
}

// A key file made sparse and long (600 MB of holes after a book of three entries): the
// check reads it in pieces and holds no more than a piece, not the whole file.
TEST_F(CheckTest, ALongSparseKeyFileIsCheckedInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves address space of its own";
#endif
    std::vector<std::string> records;
    for (int i = 1; i <= 3; ++i)
        records.push_back(numbered("Sparse", i) + std::string(384 - 24, ' '));
    make_book(records);
    SparseKeyFile sparse(fs, std::int64_t{600} << 20);
    platform::ScopedFileSystem scoped(sparse);
    EXPECT_EXIT(
        {
            if (!zortest::limit_address_space(std::size_t{128} << 20)) std::_Exit(2);
            zorbat("-x");
            std::_Exit(console.out.find(check_counts(3, 3).substr(0, 30)) != std::string::npos ? 0
                                                                                               : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rebuildtest

namespace rebuildtest {
namespace {

// Whatever damage makes the engine refuse to store (it asks for zorbat -r), the check does
// not call sound, and -r mends it so that the engine stores again.
TEST_F(CheckTest, WhatTheEngineRefusesTheCheckReportsAndRecoveryMends) {
    for (bool with_deletions : {false, true}) {
        fs.remove(kKeyFile);
        fs.remove(kRecordFile);
        std::vector<std::string> records;
        for (int i = 0; i < 10; ++i)
            records.push_back(zortest::address_record({.name = numbered("E", (i * 7) % 10)}));
        std::vector<std::string> deleted;
        if (with_deletions) deleted = {numbered("E", 3), numbered("E", 8), numbered("E", 5)};
        make_book(records, deleted);
        damage_at_random(with_deletions ? 11u : 7u);
    }
}

void CheckTest::damage_at_random(unsigned seed) {
    const std::string sound = key_file();
    const std::string slots = record_file();
    const auto blocks = static_cast<std::uint32_t>(sound.size() / 36);
    std::mt19937 random(seed);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string damaged = sound;
        std::uint32_t block = 1 + static_cast<std::uint32_t>(random() % blocks);
        std::size_t at = (block - 1) * 36;
        switch (random() % 3) {
            case 0:  // a link or number of the block
                damaged.replace(at + 4 * (random() % 4), 4,
                                le32(static_cast<std::uint32_t>(random() % (blocks + 2))));
                break;
            case 1:  // its key freed
                damaged.replace(at + 12, 24, std::string(24, '\0'));
                break;
            default:  // a byte of its key changed
                damaged[at + 12 + random() % 24] ^= static_cast<char>(1 + random() % 255);
                break;
        }
        fs.write_file(kKeyFile, damaged);
        fs.write_file(kRecordFile, slots);
        auto engine_refuses = [&] {
            EXPECT_EQ(zor::db_open(platform::file_system(), kBase, true), 0);
            std::string key = padded("NEW"), rec = zortest::address_record({.name = "NEW"});
            bool refuses =
                zor::db_store(kBase, key.data(), rec.data(), 384) == zor::db_key_file_damaged;
            zor::db_close(kBase);
            return refuses;
        };
        if (!engine_refuses()) continue;
        ++refused;
        fs.write_file(kKeyFile, damaged);
        fs.write_file(kRecordFile, slots);
        zorbat("-x");
        EXPECT_EQ(console.out.find("DataBase は正常です。"), std::string::npos)
            << "block " << block << " round " << round << "\n"
            << console.out;
        int r = zorbat("-r");
        if (console.out.find("チェック") != std::string::npos) {
            EXPECT_EQ(r, -1);  // a check that cannot be made: -@ it is
            EXPECT_EQ(zorbat("-@"), 0);
        } else {
            EXPECT_EQ(r, 0) << console.out;
        }
        EXPECT_FALSE(engine_refuses()) << "block " << block << " round " << round;
    }
    EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace rebuildtest
