// zorbat --sync killed at every change it makes to the files (each write, creation,
// removal, rename and flush), with changes waiting on both sides: entries changed, added,
// removed and renamed in the book, cards changed, added and removed in the collection, and
// one entry changed on both sides.  Whatever the next zorbat says is followed (a book the
// kill left damaged is mended with zorbat -r), and then zorbat --sync ends in step: no
// entry lost, no card twice, the other side's card of the conflict kept once.
#include <algorithm>
#include <set>

#include "platform/os/forwarding_file_system.h"
#include "tests/zorbat/sync_fixture.h"
#include "zorbat/base/run_state.h"

namespace synctest {
namespace {

struct Killed {};

class DyingFileSystem : public platform::ForwardingFileSystem {
  public:
    DyingFileSystem(platform::FileSystem& inner, int kill_at)
        : ForwardingFileSystem(inner), kill_at_(kill_at) {}

    int open(std::string_view path, platform::OpenMode mode) override {
        if (mode != platform::OpenMode::read && mode != platform::OpenMode::read_write) changed();
        return inner().open(path, mode);
    }
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        changed();
        return inner().write_at(handle, offset, buffer, size);
    }
    int resize(int handle, std::uint64_t size) override {
        changed();
        return inner().resize(handle, size);
    }
    int remove(std::string_view path) override {
        changed();
        return inner().remove(path);
    }
    int rename(std::string_view from, std::string_view to) override {
        changed();
        return inner().rename(from, to);
    }
    int replace(std::string_view from, std::string_view to) override {
        changed();
        return inner().replace(from, to);
    }
    int make_directory(std::string_view path) override {
        changed();
        return inner().make_directory(path);
    }
    int make_private_directory(std::string_view path) override {
        changed();
        return inner().make_private_directory(path);
    }
    int sync(int handle) override {
        changed();
        return inner().sync(handle);
    }
    int sync_file_system(std::string_view path) override {
        changed();
        return inner().sync_file_system(path);
    }
    bool killed() const { return count_ >= kill_at_; }

  private:
    void changed() {
        if (++count_ == kill_at_) throw Killed{};
    }
    int kill_at_;
    int count_ = 0;
};

class SyncCrash : public SyncTest {
  protected:
    // Changes on both sides since the last sync.
    void prepare() {
        for (const char* n : {"A", "B", "C", "D", "F", "G", "I"})
            store(record({.name = n, .tel = "1"}));
        ASSERT_EQ(sync(), 0);
        store(record({.name = "B", .tel = "2"}));   // changed in the book
        remove("C");                                // removed in the book
        store(record({.name = "D2", .tel = "1"}));  // renamed in the book
        remove("D");
        store(record({.name = "E", .tel = "1"}));                  // new in the book
        edit_card("F", "VOICE:1", "VOICE:5");                      // changed on the other side
        fs.remove(std::string(kCards) + "/" + card_with("FN:G"));  // removed there
        put_card("h.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:h\r\nFN:H\r\nTEL:7\r\nEND:VCARD\r\n");
        edit_card("I", "VOICE:1", "VOICE:8");  // both sides
        store(record({.name = "I", .tel = "9"}));
        // New on both sides, and the card came without a UID.
        store(record({.name = "K", .tel = "3"}));
        put_card("k.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:K\r\nTEL:4\r\nEND:VCARD\r\n");
        // Files of other programs.
        put_card("other.vcf.tmp", "theirs");
        put_card("tmpa1b2c3", "theirs");
    }
    // The names in the collection that end in .tmp.
    std::vector<std::string> temporaries() {
        std::vector<platform::DirectoryItem> items;
        fs.list_directory(kCards, items);
        std::vector<std::string> found;
        for (const platform::DirectoryItem& item : items) {
            if (item.name.ends_with(".tmp")) found.push_back(item.name);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    void edit_card(const std::string& name, const std::string& from, const std::string& to) {
        const std::string file = card_with("FN:" + name + "\r\n");
        std::string text = card(file);
        text.replace(text.find(from), from.size(), to);
        put_card(file, text);
    }
};

// The files of a sync broken off: a card written but not yet in its place.  Another
// program's files that vdir readers skip stay, whatever their names.
TEST_F(SyncCrash, WhatAKilledSyncLeftIsGoneAfterTheNextAndNoOneElsesFiles) {
    // A vdir program's, an atomic writer's, a note, and one of another user under a name
    // the sync might give its own.
    const std::vector<std::string> foreign = {"other.vcf.tmp", "tmpa1b2c3", "notes",
                                              "x.vcf.zorlan.tmp"};
    const std::vector<std::string> foreign_temporaries = {"other.vcf.tmp", "x.vcf.zorlan.tmp"};
    for (int k = 1; k < 100; ++k) {
        fs.~MemoryFileSystem();
        new (&fs) platform::MemoryFileSystem();
        zor::db_close_all();
        SetUp();
        store(record({.name = "A", .tel = "1"}));
        ASSERT_EQ(sync(), 0);
        for (const std::string& name : foreign)
            put_card(name, "theirs");
        fs.set_foreign(std::string(kCards) + "/x.vcf.zorlan.tmp", true);
        store(record({.name = "B", .tel = "2"}));
        store(record({.name = "C", .tel = "3"}));
        {
            DyingFileSystem dying(fs, k);
            platform::ScopedFileSystem scoped(dying);
            try {
                sync();
            } catch (const Killed&) {
                zorbat::RunState& run = zorbat::run_state();
                fs.unlock(run.book_lock);
                run.book_lock = -1;
                zor::db_close_all();
            }
        }
        if (temporaries() == foreign_temporaries) continue;  // none of ours yet
        // The entries whose cards were on the way are gone before the next sync.
        remove("B");
        remove("C");
        ASSERT_EQ(sync(), 0) << console.out << console.err;
        EXPECT_EQ(temporaries(), foreign_temporaries) << "killed at " << k;
        for (const std::string& name : foreign)
            EXPECT_EQ(card(name), "theirs") << name;
        return;
    }
    FAIL() << "no kill left a file of the sync behind";
}

TEST_F(SyncCrash, KilledAtEveryChangeAndRunAgainEndsInStep) {
    const std::map<std::string, std::string> wanted = {{"A", "1"}, {"B", "2"}, {"D2", "1"},
                                                       {"E", "1"}, {"F", "5"}, {"H", "7"},
                                                       {"I", "9"}, {"K", "3"}};
    // The other side's card of each conflict: its name and what it says.
    const std::map<std::string, std::string> copies_wanted = {{"I", "VOICE:8"}, {"K", "TEL:4"}};
    bool ran_through = false;
    for (int k = 1; !ran_through && k < 400; ++k) {
        fs.~MemoryFileSystem();
        new (&fs) platform::MemoryFileSystem();
        zor::db_close_all();
        SetUp();
        prepare();
        {
            DyingFileSystem dying(fs, k);
            platform::ScopedFileSystem scoped(dying);
            try {
                sync();
            } catch (const Killed&) {
                zorbat::RunState& run = zorbat::run_state();  // the lock dies with the process
                fs.unlock(run.book_lock);
                run.book_lock = -1;
                zor::db_close_all();
            }
            ran_through = !dying.killed();
        }
        const std::string where = "killed at change " + std::to_string(k);
        int exit_code = sync();
        bool mended = false;
        if (exit_code == zorbat::kExitFailed) {
            ASSERT_NE(console.err.find("zorbat -r"), std::string::npos) << where << console.err;
            console.out.clear();
            ASSERT_EQ(zorbat::zorbat_main({"-r"}), 0) << where;
            mended = true;
            exit_code = sync();
        }
        EXPECT_EQ(exit_code, zorbat::kExitUnsettled) << where << ": the conflict's other card";
        EXPECT_EQ(sync(), zorbat::kExitUnsettled) << where;
        EXPECT_NE(console.out.find("  住所録へ: 追加 0 件、変更 0 件、改名 0 件、削除 0 件\n"
                                   "  カードへ: 追加 0 件、変更 0 件、改名 0 件、削除 0 件\n"),
                  std::string::npos)
            << where << ": in step";

        const std::map<std::string, std::string> book = entries();
        for (const auto& [name, tel] : wanted) {
            ASSERT_EQ(book.count(name), 1u) << where << ": " << name << " lost";
            EXPECT_EQ(book.at(name).substr(24, 1), tel) << where << ": " << name;
        }
        if (!mended) {
            EXPECT_EQ(book.size(), wanted.size()) << where;
        }
        // One card for each entry, and each conflict's copy once.
        std::map<std::string, int> cards_of;
        std::map<std::string, int> copies;
        for (const auto& [file, text] : cards()) {
            const std::size_t fn = text.find("FN:");
            const std::string name = text.substr(fn + 3, text.find("\r\n", fn) - fn - 3);
            if (file.find("-conflict") != std::string::npos) {
                ++copies[name];
                const auto what = copies_wanted.find(name);
                EXPECT_TRUE(what != copies_wanted.end() &&
                            text.find(what->second) != std::string::npos)
                    << where << ": " << text;
                continue;
            }
            ++cards_of[name];
        }
        for (const auto& [name, what] : copies_wanted)
            EXPECT_EQ(copies[name], 1) << where << ": the copy of " << name;
        EXPECT_EQ(copies.size(), copies_wanted.size()) << where;
        EXPECT_EQ(temporaries(), std::vector<std::string>{"other.vcf.tmp"})
            << where << ": nothing of the sync left on the way, another program's file kept";
        EXPECT_EQ(card("tmpa1b2c3"), "theirs") << where;
        for (const auto& [name, record] : book)
            EXPECT_EQ(cards_of[name], 1) << where << ": the card of " << name;
        EXPECT_EQ(cards_of.size(), book.size()) << where;
    }
    EXPECT_TRUE(ran_through);
}

}  // namespace
}  // namespace synctest
