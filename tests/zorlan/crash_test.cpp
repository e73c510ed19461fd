// zorlan killed in the middle of a store: the file layer stops after the k-th write (the
// program dies there; nothing after it reaches the files), for every k of one operation.
// The book is then read from its bytes: every entry stored before is intact in its record
// slot (and on the chain while the key file is sound), what the interrupted operation
// leaves is at most damage of the kinds the logical check reports (a back link that
// disagrees, a key block on no chain, a freed block still on the chain, a block cut short),
// which the recovery mends from the record slots; a rename never loses the entry.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os/forwarding_file_system.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/support/book_reader.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/entry_operations.h"
#include "zorlan/program.h"

namespace {

namespace keys = platform::keys;
using zortest::Entry;
using zortest::ZorlanTest;

// The first `budget` writes go through; every later one fails, as for a program that is gone.
// Writes stop after a budget (none: every write goes through).
class StopAfterWrites final : public platform::ForwardingFileSystem {
  public:
    explicit StopAfterWrites(platform::FileSystem& inner) : ForwardingFileSystem(inner) {}
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        ++attempts;
        if (budget_ == 0) return -1;
        if (budget_ > 0) --budget_;
        return ForwardingFileSystem::write_at(handle, offset, buffer, size);
    }
    // A killed program cuts no file either.
    int resize(int handle, std::uint64_t size) override {
        if (budget_ == 0) return -1;
        return ForwardingFileSystem::resize(handle, size);
    }
    void stop_after(int budget) {
        budget_ = budget;
        attempts = 0;
    }
    int attempts = 0;

  private:
    int budget_ = -1;
};

// The book as its bytes give it, read without trusting them: the live chain from
// first_block along next_block, every record slot (what a recovery rebuilds from), and the
// kinds of damage found.
struct Reading {
    std::map<std::string, std::string> entries;  // on the chain: trimmed name -> record
    std::set<std::string> slots;                 // the plain records of slots 2 and up
    std::set<std::string> damage;
};

using zortest::number;
using zortest::unscrambled;

Reading read_bytes(const std::string& keys_file, const std::string& records) {
    Reading r;
    // An append cut short leaves a partial last block.
    if (keys_file.size() % 36 != 0) r.damage.insert("partial block");
    const std::uint32_t blocks = static_cast<std::uint32_t>(keys_file.size() / 36);
    if (blocks == 0) return r;
    auto block = [&](std::uint32_t b) { return keys_file.substr((b - 1) * 36, 36); };
    std::set<std::uint32_t> reached;
    std::uint32_t previous = 0;
    for (std::uint32_t b = number(keys_file, 0); b != 0; b = number(block(b), 4)) {
        if (b < 2 || b > blocks || !reached.insert(b).second) {
            r.damage.insert("bad link");
            break;
        }
        if (block(b).substr(12) == std::string(24, '\0')) {
            r.damage.insert("freed block on the chain");
            break;
        }
        if (number(block(b), 0) != previous) r.damage.insert("back link");
        std::string name = unscrambled(block(b).substr(12));
        std::string record = records.size() >= b * 384
                                 ? unscrambled(records.substr((b - 1) * 384, 384))
                                 : "<no record>";
        name.erase(name.find_last_not_of(' ') + 1);
        r.entries[name] = record;
        previous = b;
    }
    for (std::uint32_t b = number(keys_file, 8); b != 0 && b <= blocks && reached.insert(b).second;
         b = number(block(b), 4)) {
    }
    for (std::uint32_t b = 2; b <= blocks; ++b) {
        if (reached.count(b) == 0) r.damage.insert("unlinked block");
    }
    for (std::size_t at = 384; at + 384 <= records.size(); at += 384)
        r.slots.insert(unscrambled(records.substr(at, 384)));
    return r;
}

class Crash : public ZorlanTest {
  protected:
    const std::vector<Entry> kBook = {{"B", "1"}, {"D", "2"}, {"F", "3"}};
    StopAfterWrites dying_{fs_};
    // zorlan closes the book through the file system it opened it with: before that one goes.
    ~Crash() override { zorlan::end_program(); }

    void fresh_book() {
        zorlan::end_program();
        for (const char* f : {"/book/ADDRESS.KEY", "/book/ADDRESS.REC"})
            fs_.remove(f);
        make_book(kBook);
        // zorlan keeps the file system it opened the book with: the book is opened through
        // the one that can stop writing.
        dying_.stop_after(-1);
        platform::ScopedFileSystem scoped(dying_);
        ASSERT_EQ(start(), 0);
    }
    Reading reading() {
        return read_bytes(fs_.read_file("/book/ADDRESS.KEY"), fs_.read_file("/book/ADDRESS.REC"));
    }
    // Runs the operation with the writes stopping after k; the number it tried.
    int interrupted(int k, int (*operation)()) {
        dying_.stop_after(k);
        platform::ScopedFileSystem scoped(dying_);
        operation();
        const int attempts = dying_.attempts;
        dying_.stop_after(-1);
        return attempts;
    }
    static void typed_entry(zortest::TestKeyboard& keys, const char* name) {
        keys.type(name);
        for (int i = 0; i < 10; ++i)
            keys.push(keys::kReturn);
    }
    const std::set<std::string> kCheckable = {"back link", "unlinked block", "partial block",
                                              "freed block on the chain"};
};

TEST_F(Crash, ARegistrationKilledAtEveryWriteKeepsEveryEarlierEntry) {
    int writes = 0;
    for (int k = 0; k == 0 || k <= writes; ++k) {
        fresh_book();
        const Reading before = reading();
        typed_entry(keys_, "E");  // between D and F
        writes = interrupted(k, zorlan::register_entry);
        const Reading after = reading();
        for (const auto& [name, record] : before.entries) {
            EXPECT_TRUE(after.slots.count(record)) << "k=" << k << " " << name;
            if (after.damage.empty()) {
                EXPECT_TRUE(after.entries.count(name)) << "k=" << k;
            }
        }
        for (const std::string& d : after.damage)
            EXPECT_TRUE(kCheckable.count(d)) << "k=" << k << " " << d;
        if (after.entries.count("E")) {
            EXPECT_EQ(after.entries.at("E").substr(0, 1), "E") << "k=" << k;
        }
        if (k == writes) {
            EXPECT_TRUE(after.damage.empty()) << "k=" << k;  // not interrupted at all
            EXPECT_EQ(after.entries.size(), 4u);
        }
    }
    EXPECT_EQ(writes, 5);  // key block, record, two neighbours, header
}

TEST_F(Crash, ARenameKilledAtEveryWriteKeepsTheEntryUnderOneNameAtLeast) {
    int writes = 0;
    for (int k = 0; k == 0 || k <= writes; ++k) {
        fresh_book();  // the current entry is B
        const Reading before = reading();
        keys_.push(keys::kReturn);  // 更新対象氏名 B
        keys_.type("G");            // renamed to G, after F
        for (int i = 0; i < 9; ++i)
            keys_.push(keys::kReturn);
        writes = interrupted(k, zorlan::update_entry);
        const Reading after = reading();
        std::string renamed = before.entries.at("B");
        renamed[0] = 'G';
        // Under one name at least, in the record slots the recovery reads.
        EXPECT_TRUE(after.slots.count(before.entries.at("B")) || after.slots.count(renamed))
            << "k=" << k;
        if (after.damage.empty()) {
            EXPECT_TRUE(after.entries.count("B") || after.entries.count("G")) << "k=" << k;
        }
        for (const char* other : {"D", "F"})
            EXPECT_TRUE(after.slots.count(before.entries.at(other))) << "k=" << k;
        const bool as_b = after.entries.count("B") != 0, as_g = after.entries.count("G") != 0;
        for (const std::string& d : after.damage)
            EXPECT_TRUE(kCheckable.count(d)) << "k=" << k << " " << d;
        if (k == writes) {
            EXPECT_TRUE(after.damage.empty());
            EXPECT_FALSE(as_b);
            EXPECT_TRUE(as_g);
        }
    }
}

}  // namespace
