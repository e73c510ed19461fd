// The rebuild jobs as programs: a demo book checked, recovered and reorganised with the
// output compared byte for byte, and rebuilds of a book of 10^4 entries killed (SIGKILL) at
// random moments, each completed by the command the next start names.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "db/engine.h"
#include "tests/support/book_reader.h"
#include "tests/support/support.h"
#include "tests/zorbat/rebuild_fixture.h"

namespace {

using rebuildtest::check_counts;
using zortest::RunOptions;
using zortest::RunResult;
using zortest::sjis_run_in;

RunResult zorbat(const zortest::TempDir& dir, const std::string& option) {
    return zortest::run(zortest::built_program("zorbat"), {option}, sjis_run_in(dir));
}

zortest::Book book_in(const zortest::TempDir& dir) {
    return zortest::read_book(zortest::read_file(dir.file("ADDRESS.KEY")),
                              zortest::read_file(dir.file("ADDRESS.REC")));
}

using Entries = std::map<std::string, std::string>;

Entries entries_of(const zortest::Book& book) {
    Entries out;
    for (const zortest::BookEntry& e : book.entries)
        out[e.key] = e.record;
    return out;
}

// Deletes entries through the engine, as zorlan's deletion does.
void delete_entries(const zortest::TempDir& dir, const std::vector<std::string>& keys) {
    std::string base = dir.file("ADDRESS");
    ASSERT_EQ(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    for (std::string key : keys)
        ASSERT_EQ(zor::db_delete(base.c_str(), key.data()), zor::db_changed) << key;
    zor::db_close(base.c_str());
}

TEST(RebuildCommandLine, TheDemoBookCheckedRecoveredAndReorganised) {
    if (!zortest::file_exists(zortest::built_program("zorsift"))) GTEST_SKIP() << "no zorsift";
    zortest::TempDir dir;
    zortest::write_file(dir.file("address.csv"),
                        zortest::read_file(std::string(ZOR_SOURCE_DIR) + "/demo/address.csv"));
    ASSERT_EQ(
        zortest::run(zortest::built_program("zorbat"), {"-c", "address.csv"}, sjis_run_in(dir))
            .exit_code,
        0);
    zortest::Book demo = book_in(dir);
    ASSERT_EQ(demo.problem, "");
    ASSERT_EQ(demo.entries.size(), 50u);
    std::vector<std::string> gone = {demo.entries[3].key, demo.entries[17].key,
                                     demo.entries[40].key};
    delete_entries(dir, gone);

    const std::string not_sound = check_counts(50, 47) +
                                  "DataBase キーファイルが、正常では有りません。\n"
                                  "         リカバリーを行って下さい。\n\n";
    RunResult r = zorbat(dir, "-x");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "データベース CHECK  開  始\n" + not_sound + "データベース CHECK  終  了\n");

    r = zorbat(dir, "-r");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "データベース リカバリー  開  始\n" + not_sound +
                         "\nデーターベースの、リカバリーを行います。\n"
                         "データ件数 :     50件  再編成件数 :     50件\n"
                         "Done..  " +
                         std::string(25, 'o') +
                         "   100%\n"
                         "データベース リカバリー  終  了\n");
    EXPECT_EQ(entries_of(book_in(dir)), entries_of(demo)) << "the deleted entries are back";

    delete_entries(dir, gone);
    r = zorbat(dir, "-s");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out,
              "データベース再編集  開  始\n"
              "データ件数 :     50件  再編成件数 :     47件\n"
              "Done..  " +
                  std::string(23, 'o') + "    92%\n" + "データベース再編集  終  了\n")
        << "the bar line is written at every second entry only: 46 of 50";
    Entries left = entries_of(demo);
    for (const std::string& key : gone)
        left.erase(key);
    EXPECT_EQ(entries_of(book_in(dir)), left);
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.REC")).size(), 48u * 384);

    r = zorbat(dir, "-x");
    EXPECT_EQ(r.out, "データベース CHECK  開  始\n" + check_counts(47, 47) +
                         "DataBase は正常です。\n\nデータベース CHECK  終  了\n");
}

// A book of count entries stored through the engine in key order.
void make_members(const zortest::TempDir& dir, int count) {
    std::string base = dir.file("ADDRESS");
    ASSERT_EQ(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "会員%04d", i);
        std::string record = zortest::address_record({.name = name});
        std::string key = record.substr(0, 24);
        ASSERT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 384), 0);
    }
    zor::db_close(base.c_str());
}

// The edge cases of the in-process tests through the program, its output into a pipe: the
// bar of 5 (one place), 39 (a step of 1 on one place: 39 places) and 100 entries, and the
// check of a key file larger than 32767 bytes.
TEST(RebuildCommandLine, TheWrittenEdgeCasesThroughTheProgram) {
    const std::string reorganisation = "データベース再編集  開  始\n";
    const std::string reorganised = "データベース再編集  終  了\n";
    auto counts = [](int entries) {
        char line[96];
        std::snprintf(line, sizeof line, "データ件数 : %6d件  再編成件数 : %6d件\n", entries,
                      entries);
        return std::string(line);
    };
    auto bar = [](int places) { return "Done..  " + std::string(places, 'o') + "   100%\n"; };
    struct Case {
        const char* job;
        int entries;
        std::string out;
    };
    const Case cases[] = {
        {"-s", 5, reorganisation + counts(5) + bar(1) + reorganised},
        {"-s", 39, reorganisation + counts(39) + bar(39) + reorganised},
        {"-s", 100, reorganisation + counts(100) + bar(20) + reorganised},
        {"-@", 39,
         "データベース 強制リカバリー  開  始\n\nデーターベースの、リカバリーを行います。\n" +
             counts(39) + bar(39) + "データベース 強制リカバリー  終  了\n"},
        {"-x", 1000,
         "データベース CHECK  開  始\n" + check_counts(1000, 1000) +
             "DataBase は正常です。\n\nデータベース CHECK  終  了\n"},
    };
    for (const Case& c : cases) {
        zortest::TempDir dir;
        make_members(dir, c.entries);
        if (c.entries == 1000) {
            ASSERT_GT(zortest::read_file(dir.file("ADDRESS.KEY")).size(), 32767u);
        }
        RunResult r = zorbat(dir, c.job);
        EXPECT_EQ(r.exit_code, 0) << c.job << c.entries;
        EXPECT_EQ(r.out, c.out) << c.job << c.entries;
        EXPECT_EQ(r.err, "") << c.job << c.entries;
    }
}

TEST(RebuildCommandLine, RebuildsKilledAtRandomMomentsAreCompletedByTheNamedCommand) {
    zortest::TempDir dir;
    zortest::make_directory(dir.file("work"));
    zortest::write_file(dir.file("zorlan.cfg"), "temp\t\t" + dir.file("work") + "/\t\r\n");
    // 10^4 entries stored in key order, every 50th deleted again.
    const int kEntries = 10000;
    std::string base = dir.file("ADDRESS");
    ASSERT_EQ(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    std::vector<std::string> gone;
    for (int i = 0; i < kEntries; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "会員%05d", i);
        std::string record = zortest::address_record({.name = name, .tel = std::to_string(i)});
        std::string key = record.substr(0, 24);
        if (i % 50 == 7) gone.push_back(key);
        ASSERT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 384), 0);
    }
    zor::db_close(base.c_str());
    Entries everything = entries_of(book_in(dir));
    delete_entries(dir, gone);
    const std::string key_bytes = zortest::read_file(dir.file("ADDRESS.KEY"));
    const std::string record_bytes = zortest::read_file(dir.file("ADDRESS.REC"));
    Entries live = entries_of(book_in(dir));
    ASSERT_EQ(live.size(), everything.size() - gone.size());

    std::mt19937 random(13);
    for (const char* job : {"-s", "-@"}) {
        // How long an uninterrupted run takes; the kills fall anywhere within it.
        long long start = zortest::monotonic_us();
        ASSERT_EQ(zorbat(dir, job).exit_code, 0);
        long long duration = zortest::monotonic_us() - start;
        for (int round = 0; round < 12; ++round) {
            zortest::write_file(dir.file("ADDRESS.KEY"), key_bytes);
            zortest::write_file(dir.file("ADDRESS.REC"), record_bytes);
            RunOptions options = sjis_run_in(dir);
            options.signal = SIGKILL;
            options.signal_after_us = static_cast<long>(random() % (duration + 1));
            RunResult killed = zortest::run(zortest::built_program("zorbat"), {job}, options);
            std::string where = std::string(job) + " killed after " +
                                std::to_string(options.signal_after_us) + " us of " +
                                std::to_string(duration);

            RunResult next = zorbat(dir, "-x");
            bool pending = next.exit_code == 255;
            if (pending) {
                EXPECT_NE(next.err.find(std::string("「zorbat ") + job + "」で完了させて下さい。"),
                          std::string::npos)
                    << where << next.err;
                EXPECT_EQ(zorbat(dir, job).exit_code, 0) << where;
            }
            zortest::Book after = book_in(dir);
            ASSERT_EQ(after.problem, "") << where;
            Entries found = entries_of(after);
            for (const auto& [key, record] : live)
                ASSERT_EQ(found[key], record) << where;
            if (pending || killed.exit_code == 0) {
                EXPECT_EQ(found, std::string(job) == "-s" ? live : everything) << where;
            }
        }
    }
}

}  // namespace
