// A rebuild killed after every k-th change it makes to the files (each write, the last one
// torn in half; each creation, removal, rename and flush).  Three ways to die at each k: a
// kill (the files as the system left them), the same with the work directory emptied (a
// RAM disk), and a power cut (of each file only what was flushed, of each directory only
// the names it had when it was last flushed; the work directory empty).  Whatever the next
// zorbat says is followed, and then every entry of the book is there, with its record and
// the password table.
#include <algorithm>
#include <map>

#include "platform/os/dos_name.h"
#include "platform/os/forwarding_file_system.h"
#include "tests/zorbat/rebuild_fixture.h"
#include "zorbat/base/run_state.h"

namespace rebuildtest {
namespace {

struct Killed {};

// Counts the changes, dies at the k-th, and keeps what a power cut would leave.
class DyingFileSystem : public platform::ForwardingFileSystem {
  public:
    DyingFileSystem(platform::MemoryFileSystem& inner, int kill_at,
                    const std::vector<std::string>& on_disk)
        : ForwardingFileSystem(inner), memory_(inner), kill_at_(kill_at) {
        for (const std::string& path : on_disk) {
            int inode = next_inode_++;
            names_[key(path)] = {path, inode};
            flushed_[inode] = inner.read_file(path);
        }
        for (const auto& [k, entry] : names_)
            directories_[directory(k)][k] = entry;
    }

    int open(std::string_view path, platform::OpenMode mode) override {
        int handle = inner().open(path, mode);
        if (handle >= 0 && names_.count(key(path)) == 0) {
            names_[key(path)] = {std::string(path), next_inode_++};
        }
        if (handle >= 0) handles_[handle] = names_[key(path)].inode;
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
        if (r == 0) names_.erase(key(path));
        changed();
        return r;
    }
    int rename(std::string_view from, std::string_view to) override {
        int r = inner().rename(from, to);
        if (r == 0) {
            Name moved = names_[key(from)];
            names_.erase(key(from));
            moved.path = std::string(to);
            names_[key(to)] = moved;
        }
        changed();
        return r;
    }
    int sync(int handle) override {
        int r = inner().sync(handle);
        if (r == 0) {
            int inode = handles_[handle];
            for (const auto& [k, name] : names_) {
                if (name.inode == inode) flushed_[inode] = memory_.read_file(name.path);
            }
        }
        changed();
        return r;
    }
    int sync_directory(std::string_view path) override {
        int r = inner().sync_directory(path);
        if (r == 0) {
            std::string dir = key(path);
            while (dir.size() > 1 && dir.back() == '/')
                dir.pop_back();
            auto& entries = directories_[dir];
            entries.clear();
            for (const auto& [k, name] : names_) {
                if (directory(k) == dir) entries[k] = name;
            }
        }
        changed();
        return r;
    }
    bool killed() const { return count_ >= kill_at_; }

    // What is left on the disk after a power cut; the work directory (a RAM disk) is empty.
    void power_cut(platform::MemoryFileSystem& after) {
        for (const char* dir : {"/zor", "/data", "/scratch"})
            after.make_directory(dir);
        for (const auto& [dir, entries] : directories_) {
            if (dir == "/WORK") continue;
            for (const auto& [k, name] : entries)
                after.write_file(name.path, flushed_.count(name.inode) ? flushed_[name.inode] : "");
        }
    }

  private:
    struct Name {
        std::string path;  // as it was made
        int inode = 0;
    };
    static std::string key(std::string_view path) { return platform::dos_name::upper(path); }
    static std::string directory(const std::string& k) { return k.substr(0, k.rfind('/')); }
    void changed() {
        if (++count_ == kill_at_) throw Killed{};
    }

    platform::MemoryFileSystem& memory_;
    int kill_at_;
    int count_ = 0;
    int next_inode_ = 1;
    std::map<std::string, Name> names_;                               // by path, now
    std::map<std::string, std::map<std::string, Name>> directories_;  // as last flushed
    std::map<int, std::string> flushed_;                              // by inode
    std::map<int, int> handles_;                                      // handle -> inode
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
        m.make_directory("/scratch");
        m.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\ntemp\t\t/scratch/\t\n");
        m.write_file(kKeyFile, key_bytes);
        m.write_file(kRecordFile, record_bytes);
    }

    void crash_every_k(const std::string& job, const Entries& rebuilt) {
        bool ran_through = false;
        enum class Death { kill, kill_and_empty_work, power_cut };
        for (int k = 1; !ran_through && k < 400; ++k) {
            for (Death death : {Death::kill, Death::kill_and_empty_work, Death::power_cut}) {
                platform::MemoryFileSystem machine;
                fresh(machine);
                platform::MemoryFileSystem after_power_cut;
                platform::MemoryFileSystem* left = &machine;
                {
                    platform::ScopedFileSystem on_machine(machine);
                    DyingFileSystem dying(machine, k, {"/zor/ZORLAN.cfg", kKeyFile, kRecordFile});
                    platform::ScopedFileSystem scoped(dying);
                    try {
                        zorbat(job);
                    } catch (const Killed&) {
                        // The lock dies with the process.
                        zorbat::RunState& run = zorbat::run_state();
                        machine.unlock(run.book_lock);
                        run.book_lock = -1;
                    }
                    if (!dying.killed()) ran_through = true;
                    if (death == Death::power_cut) {
                        dying.power_cut(after_power_cut);
                        left = &after_power_cut;
                    }
                }
                if (death == Death::kill_and_empty_work) {
                    for (const char* f :
                         {"/scratch/zornew.key", "/scratch/zornew.rec", "/scratch/zorfix"})
                        machine.remove(f);
                }
                platform::ScopedFileSystem on_what_is_left(*left);
                const char* how[] = {"killed", "killed, work directory emptied", "power cut"};
                std::string where =
                    job + " " + how[static_cast<int>(death)] + " at change " + std::to_string(k);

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
                    zortest::read_book(left->read_file(kKeyFile), left->read_file(kRecordFile));
                ASSERT_EQ(after.problem, "") << where;
                Entries found = entries_of(after);
                for (const auto& [key, rec] : live) {
                    EXPECT_EQ(found[key], rec) << where;
                }
                if (pending || ran_through) {
                    EXPECT_EQ(found, rebuilt) << where;
                }
                EXPECT_EQ(left->read_file(kRecordFile).substr(0, 384), password_table()) << where;
                if (pending) {
                    for (const char* f : {"/data/ADDRESS.BLD", "/data/ADDRESS.INS",
                                          "/data/ADDRESS.NRC", "/data/ADDRESS.NKY"}) {
                        EXPECT_FALSE(left->file_exists(f)) << where << " " << f;
                    }
                }
            }
        }
        EXPECT_TRUE(ran_through);
    }

    std::string key_bytes, record_bytes;
    Entries live, everything;
};

// A book whose key file is damaged (a link past its end, or the file cut right after its
// header), each job killed, or the power cut, at every change it makes: afterwards the book
// is as it was or rebuilt, never less; the command the next start names (or the same job
// again) rebuilds it from every record; the reorganisation never goes on from such a book.
TEST_F(Crash, ADamagedKeyFileKilledAtEveryChange) {
    const std::string sound_keys = key_bytes;
    struct Damage {
        const char* what;
        std::string keys;
    };
    std::string past_end = sound_keys;
    past_end[36 * 1 + 4] = 99;  // the next_block of block 2, the first entry
    const Damage damages[] = {{"a link past the end", past_end},
                              {"cut to its header", sound_keys.substr(0, 36)}};
    for (const Damage& d : damages) {
        key_bytes = d.keys;
        for (const std::string job : {"-s", "-r", "-@"}) {
            int points = 0, untouched = 0, completed = 0;
            bool ran_through = false;
            for (int k = 1; !ran_through && k < 400; ++k) {
                for (const bool power_cut : {false, true}) {
                    platform::MemoryFileSystem machine;
                    fresh(machine);
                    platform::MemoryFileSystem after_power_cut;
                    platform::MemoryFileSystem* left = &machine;
                    {
                        platform::ScopedFileSystem on_machine(machine);
                        DyingFileSystem dying(machine, k,
                                              {"/zor/ZORLAN.cfg", kKeyFile, kRecordFile});
                        platform::ScopedFileSystem scoped(dying);
                        try {
                            zorbat(job);
                        } catch (const Killed&) {
                            zorbat::RunState& run = zorbat::run_state();
                            machine.unlock(run.book_lock);
                            run.book_lock = -1;
                        }
                        ran_through = !dying.killed();
                        if (power_cut) {
                            dying.power_cut(after_power_cut);
                            left = &after_power_cut;
                        }
                    }
                    const std::string where = std::string(d.what) + " " + job + " " +
                                              (power_cut ? "power cut" : "killed") + " at change " +
                                              std::to_string(k);
                    platform::ScopedFileSystem on_what_is_left(*left);
                    if (!ran_through && !power_cut) ++points;
                    const bool pending = zorbat("-x") == -1;
                    if (!pending && left->read_file(kKeyFile) == d.keys &&
                        left->read_file(kRecordFile) == record_bytes) {
                        if (!ran_through) ++untouched;
                        // As it was: the forced recovery, which needs the record file only,
                        // rebuilds it (what -r and -s send the user to).
                        EXPECT_EQ(zorbat("-@"), 0) << where;
                    } else {
                        if (!ran_through) ++completed;
                        EXPECT_NE(job, "-s") << where << ": the reorganisation went on";
                        if (pending) {
                            EXPECT_EQ(zorbat(job), 0) << where;
                        }
                    }
                    zortest::Book after =
                        zortest::read_book(left->read_file(kKeyFile), left->read_file(kRecordFile));
                    ASSERT_EQ(after.problem, "") << where;
                    EXPECT_EQ(entries_of(after), everything) << where;
                    EXPECT_EQ(left->read_file(kRecordFile).substr(0, 384), password_table())
                        << where;
                }
            }
            EXPECT_TRUE(ran_through) << d.what << " " << job;
            std::printf(
                "key file %s, zorbat %s: %d changes, each the point of a kill and of a "
                "power cut; of the %d runs, %d left the book as it was, %d a rebuilt "
                "book or one the next start completed\n",
                d.what, job.c_str(), points, 2 * points, untouched, completed);
        }
    }
}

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
