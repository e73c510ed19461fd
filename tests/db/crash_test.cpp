// A program killed after the k-th write of a store (or a delete), for every k and every
// kind of store, and a new program storing more afterwards: no entry stored before is
// lost, and no store reports success for an entry that cannot then be found.  A book left
// damaged refuses every store (-12) and keeps every record for the recovery.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/db/db_fixture.h"

namespace {

using dbtest::L;

struct Scenario {
    const char* name;
    std::vector<std::string> before;   // stored first
    std::vector<std::string> removed;  // then deleted
    std::string cut;                   // the store that is cut short
    bool cut_is_delete = false;
};

const Scenario scenarios[] = {
    {"first_store", {}, {}, "MMM"},
    {"after_the_last", {"CCC", "MMM"}, {}, "XXX"},
    {"in_the_middle", {"CCC", "MMM", "XXX"}, {}, "PPP"},
    {"new_first", {"CCC", "MMM"}, {}, "AAA"},
    {"reused_block", {"CCC", "MMM", "XXX", "ZZZ"}, {"ZZZ"}, "PPP"},
    {"only_entry_reused", {"CCC", "MMM"}, {"CCC", "MMM"}, "PPP"},
    {"replacement", {"CCC", "MMM"}, {}, "MMM"},
    {"delete", {"CCC", "MMM", "XXX"}, {"CCC"}, "MMM", true},
    // Its neighbours in the blocks on either side: relinked in one write.
    {"delete_between_neighbours", {"CCC", "MMM", "XXX", "ZZZ"}, {"ZZZ"}, "MMM", true},
};

// Later stores: below, between and above the entries, one of them again, and the one cut.
const char* const later[] = {"BBB", "NNN", "YYY", "CCC", "MMM", "PPP", "AAA"};

class Crash : public dbtest::DbTest, public ::testing::WithParamInterface<Scenario> {
  protected:
    // The record a store of name gives, with a tag telling the stores apart.
    static std::string record_of(const std::string& name, int tag) {
        return dbtest::address_record(name, "t" + std::to_string(tag));
    }
    std::int16_t put(const std::string& name, int tag) {
        std::string key = dbtest::padded(name, 24) + '\0';
        std::string record = record_of(name, tag);
        return zor::db_store(base, key.data(), record.data(), L);
    }
    // The plain record of name by a walk and by a scan, or the result codes.
    std::pair<std::string, std::string> lookup(const std::string& name) {
        std::pair<std::string, std::string> out;
        for (bool scan : {false, true}) {
            std::string key = dbtest::padded(name, 24);
            key.resize(25, '\0');
            std::string record(L, scan ? '\0' : ' ');
            std::int16_t r = zor::db_find(base, key.data(), record.data(), L);
            (scan ? out.second : out.first) = r == 0 ? record : "[" + std::to_string(r) + "]";
        }
        return out;
    }
    bool record_file_holds(const std::string& record) {
        std::string file = record_file();
        std::string stored = dbtest::scrambled(record);
        for (std::size_t at = L; at + L <= file.size(); at += L) {
            if (file.compare(at, L, stored) == 0) return true;
        }
        return false;
    }
    // Every entry stored and not deleted is found with its last record, or the book says it
    // is damaged and its record is still in the record file.
    void expect_kept(const std::map<std::string, std::string>& entries, const std::string& at) {
        std::string listed = walk();
        bool damaged = walk_damaged();
        for (const auto& [name, record] : entries) {
            auto [by_walk, by_scan] = lookup(name);
            if (by_walk == record && by_scan == record) {
                if (!damaged) {
                    EXPECT_NE(listed.find(name + " "), std::string::npos) << at << name;
                }
                continue;
            }
            EXPECT_TRUE(by_walk == "[-12]" || by_scan == "[-12]" || damaged)
                << at << name << " lost: " << by_walk.substr(0, 30) << by_scan.substr(0, 30);
            EXPECT_TRUE(record_file_holds(record)) << at << name;
        }
    }
    bool walk_damaged() {
        std::string record(L, ' ');
        std::int16_t r = zor::db_first(base, record.data(), L);
        for (int n = 0; r == 0 && n < 100; ++n)
            r = zor::db_next(base, record.data(), L);
        return r == -12;
    }
};

TEST_P(Crash, NoEntryIsLostAndNoStoreClaimsOneThatCannotBeFound) {
    const Scenario& s = GetParam();
    int tag = 0;
    // The writes of the cut operation, counted on a dry run.
    int writes = 0;
    for (int k = -1; k < writes; ++k) {
        std::string at = std::string(s.name) + " k=" + std::to_string(k) + ": ";
        zor::db_close_all();
        fs.write_file(key_path, "");
        fs.write_file(record_path, "");
        open();
        std::map<std::string, std::string> entries;
        for (const std::string& name : s.before) {
            ASSERT_GE(put(name, ++tag), 0);
            entries[name] = record_of(name, tag);
        }
        for (const std::string& name : s.removed) {
            ASSERT_EQ(remove(name), 36);
            entries.erase(name);
        }
        if (k < 0) {
            fs.start_recording();
        } else {
            fs.stop_writing_after(k);
        }
        std::int16_t r = s.cut_is_delete ? remove(s.cut) : put(s.cut, ++tag);
        if (k < 0) {
            writes = static_cast<int>(fs.writes().size());
            ASSERT_GE(r, 0);
            continue;
        }
        EXPECT_LT(r, 0) << at;
        // The program is gone; another one opens the book.
        zor::db_close_all();
        fs.stop_writing_after(-1);
        open();
        expect_kept(entries, at);

        for (const char* name : later) {
            fs.start_recording();
            std::int16_t stored = put(name, ++tag);
            if (stored == -12) {
                EXPECT_TRUE(fs.writes().empty()) << at << name;
                continue;
            }
            ASSERT_GE(stored, 0) << at << name;
            entries[name] = record_of(name, tag);
            auto [by_walk, by_scan] = lookup(name);
            EXPECT_EQ(by_walk, entries[name]) << at << name;
            EXPECT_EQ(by_scan, entries[name]) << at << name;
        }
        expect_kept(entries, at + "later: ");
    }
    EXPECT_GT(writes, 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, Crash, ::testing::ValuesIn(scenarios),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
