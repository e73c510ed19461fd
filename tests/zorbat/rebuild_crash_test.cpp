// A rebuild killed after every k-th change it makes to the files (each write, and the last
// one torn in half; each creation, removal and rename), with the work directory kept or
// emptied as a power cut empties a RAM disk: whatever the next zorbat says is followed, and
// then every entry of the book is there, with its record and the password table.
#include <algorithm>
#include <map>

#include "platform/os/forwarding_file_system.h"
#include "tests/zorbat/rebuild_fixture.h"

namespace rebuildtest {
namespace {

struct Killed {};

class KillingFileSystem : public platform::ForwardingFileSystem {
  public:
    KillingFileSystem(platform::FileSystem& inner, int kill_at)
        : ForwardingFileSystem(inner), kill_at_(kill_at) {}

    int open(std::string_view path, platform::OpenMode mode) override {
        int handle = inner().open(path, mode);
        if (mode != platform::OpenMode::read && mode != platform::OpenMode::read_write) changed();
        return handle;
    }
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        if (count_ + 1 == kill_at_ && size > 1) {
            inner().write_at(handle, offset, buffer, size / 2);  // torn by the kill
            changed();
        }
        std::int64_t n = inner().write_at(handle, offset, buffer, size);
        changed();
        return n;
    }
    int resize(int handle, std::uint64_t size) override {
        int r = inner().resize(handle, size);
        changed();
        return r;
    }
    int remove(std::string_view path) override {
        int r = inner().remove(path);
        changed();
        return r;
    }
    int rename(std::string_view from, std::string_view to) override {
        int r = inner().rename(from, to);
        changed();
        return r;
    }
    bool killed() const { return count_ >= kill_at_; }

  private:
    void changed() {
        if (++count_ == kill_at_) throw Killed{};
    }
    int kill_at_;
    int count_ = 0;
};

std::string record(const std::string& name, const std::string& tel) {
    return zortest::address_record({.name = name, .tel = tel});
}

using Entries = std::map<std::string, std::string>;  // key -> record

Entries entries_of(const zortest::Book& book) {
    Entries out;
    for (const zortest::BookEntry& e : book.entries)
        out[e.key] = e.record;
    return out;
}

class Crash : public RebuildTest {
  protected:
    void SetUp() override {
        RebuildTest::SetUp();
        std::vector<std::string> records;
        for (int i = 0; i < 8; ++i)
            records.push_back(record(numbered("K", (i * 5) % 8), std::to_string(i)));
        make_book(records, {numbered("K", 2), numbered("K", 6)});
        key_bytes = key_file();
        record_bytes = record_file();
        live = entries_of(book());
        for (const std::string& r : records)
            everything[r.substr(0, 24)] = r;
    }

    // A machine with the book as it was before the rebuild.
    void fresh(platform::MemoryFileSystem& m) {
        m.make_directory("/zor");
        m.make_directory("/data");
        m.make_directory("/work");
        m.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\ntemp\t\t/work/\t\n");
        m.write_file(kKeyFile, key_bytes);
        m.write_file(kRecordFile, record_bytes);
    }

    void crash_every_k(const std::string& job, const Entries& rebuilt) {
        bool ran_through = false;
        for (int k = 1; !ran_through && k < 400; ++k) {
            for (bool power_cut : {false, true}) {
                platform::MemoryFileSystem machine;
                fresh(machine);
                platform::ScopedFileSystem on_machine(machine);
                {
                    KillingFileSystem killer(machine, k);
                    platform::ScopedFileSystem scoped(killer);
                    try {
                        zorbat(job);
                    } catch (const Killed&) {
                    }
                    if (!killer.killed()) ran_through = true;
                }
                if (power_cut) {
                    for (const char* f : {"/work/zornew.key", "/work/zornew.rec", "/work/zorfix"})
                        machine.remove(f);
                }
                std::string where = job + " killed at change " + std::to_string(k) +
                                    (power_cut ? ", work directory emptied" : "");

                // The next start says what to do, and doing it completes the rebuild.
                bool pending = zorbat("-x") == -1;
                if (pending) {
                    EXPECT_EQ(console.err, "/data/ADDRESS の" +
                                               std::string(job == "-s" ? "再編成" : "リカバリー") +
                                               "が途中で止まっています。「zorbat " + job +
                                               "」で完了させて下さい。\n")
                        << where;
                    EXPECT_EQ(zorbat(job), 0) << where;
                }
                zortest::Book after =
                    zortest::read_book(machine.read_file(kKeyFile), machine.read_file(kRecordFile));
                ASSERT_EQ(after.problem, "") << where;
                Entries found = entries_of(after);
                for (const auto& [key, rec] : live) {
                    EXPECT_EQ(found[key], rec) << where;
                }
                if (pending || ran_through) {
                    EXPECT_EQ(found, rebuilt) << where;
                }
                EXPECT_EQ(machine.read_file(kRecordFile).substr(0, 384), password_table()) << where;
                if (pending) {
                    for (const char* f : {"/data/ADDRESS.BLD", "/data/ADDRESS.INS",
                                          "/data/ADDRESS.NRC", "/data/ADDRESS.NKY"}) {
                        EXPECT_FALSE(machine.file_exists(f)) << where << " " << f;
                    }
                }
            }
        }
        EXPECT_TRUE(ran_through);
    }

    std::string key_bytes, record_bytes;
    Entries live, everything;
};

TEST_F(Crash, Reorganisation) {
    crash_every_k("-s", live);
}

TEST_F(Crash, ForcedRecovery) {
    crash_every_k("-@", everything);
}

TEST_F(Crash, CheckAndRecovery) {
    crash_every_k("-r", everything);
}

}  // namespace
}  // namespace rebuildtest
