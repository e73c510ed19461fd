// The database engine against SQLite on the same machine in the same run: stores in
// ascending and in random key order (one by one, and held for bulk registration against
// one SQLite transaction), deletes, lookups by key scan and by ordered walk, and a full
// walk in key order, for books of 10^3 to 10^6 entries on disk.
//
// Each benchmark reports ops (database operations per iteration) and, for the engine,
// file reads, writes and version queries per operation.  bench/db/run turns the two sets
// into ratios.
//
// Above 10^4 entries the random-order stores time random_sample stores of new keys into a
// book already holding the entries, built in ascending order and not timed, for both
// engines.  The deletes remove a tenth of a book's keys (at most random_sample) in random
// order from a book of n built once, and store them back untimed; they run in repetitions,
// which bench/db/run gives as a median with its range.  pair/delete makes the same deletes
// from both books in each iteration, in turns, for a ratio of runs side by side.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "bench/db/counting_file_system.h"
#include "book/address_record.h"
#include "db/engine.h"
#include "db/sync.h"
#include "platform/os/file_system.h"
#include "tests/support/support.h"

namespace {

constexpr int L = zor::address_record::kLength;
constexpr int full_random_limit = 10000;
constexpr int random_sample = 1000;
constexpr int held_group = 1024;  // as zorbat writes its held stores

zorbench::CountingFileSystem& counting() {
    static zorbench::CountingFileSystem fs(platform::host_file_system());
    return fs;
}

[[noreturn]] void fail(const char* what, long code) {
    std::fprintf(stderr, "bench_db: %s failed (%ld)\n", what, code);
    std::exit(1);
}

// Entry k is named NAME followed by k in eight digits, blank-padded to 24 bytes.  Books
// hold the even numbers, so odd ones are new keys.
std::string name_of(int k) {
    char text[32];
    std::snprintf(text, sizeof text, "NAME%08d", k);
    std::string name(text);
    name.resize(24, ' ');
    return name;
}

std::string record_of(const std::string& name) {
    std::string record = name + "03-1234-5678";
    record.resize(L, ' ');
    return record;
}

std::vector<int> shuffled_evens(int n, unsigned seed) {
    std::vector<int> keys(static_cast<std::size_t>(n));
    std::iota(keys.begin(), keys.end(), 0);
    for (int& k : keys)
        k *= 2;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

std::vector<int> random_odds(int n, int count, unsigned seed) {
    std::vector<int> keys(static_cast<std::size_t>(n));
    std::iota(keys.begin(), keys.end(), 0);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    keys.resize(static_cast<std::size_t>(count));
    for (int& k : keys)
        k = 2 * k + 1;
    return keys;
}

struct Tally {
    std::uint64_t ops = 0, reads = 0, writes = 0, versions = 0;
    std::uint64_t reads_at = 0, writes_at = 0, versions_at = 0;
    void start() {
        reads_at = counting().reads;
        writes_at = counting().writes;
        versions_at = counting().versions;
    }
    void stop(std::uint64_t n) {
        ops += n;
        reads += counting().reads - reads_at;
        writes += counting().writes - writes_at;
        versions += counting().versions - versions_at;
    }
    void report(benchmark::State& state, bool files) const {
        double iterations = static_cast<double>(state.iterations());
        double per = ops > 0 ? static_cast<double>(ops) : 1.0;
        state.counters["ops"] = static_cast<double>(ops) / iterations;
        if (files) {
            state.counters["reads/op"] = static_cast<double>(reads) / per;
            state.counters["writes/op"] = static_cast<double>(writes) / per;
            state.counters["stats/op"] = static_cast<double>(versions) / per;
        }
    }
};

// ---- the engine ----

class EngineBook {
  public:
    EngineBook() : base_(dir_.path() + "/ADDRESS") {}
    ~EngineBook() { close(); }
    void open() {
        if (zor::db_open(platform::file_system(), base_.c_str(), true) != 0) fail("db_open", 0);
        open_ = true;
    }
    void close() {
        if (open_) zor::db_close(base_.c_str());
        open_ = false;
    }
    void store(int k) {
        std::string name = name_of(k);
        std::string key = name + '\0';
        std::string record = record_of(name);
        std::int16_t r = zor::db_store(base_.c_str(), key.data(), record.data(), L);
        if (r < 0) fail("db_store", r);
    }
    // As bulk registration stores: held where the engine can, written in groups.
    void store_held(int k) {
        std::string name = name_of(k);
        std::string key = name + '\0';
        std::string record = record_of(name);
        std::int16_t r = zor::db_store_held(base_.c_str(), key.data(), record.data(), L);
        if (r == zor::db_not_held) {
            write_held();
            r = zor::db_store(base_.c_str(), key.data(), record.data(), L);
        }
        if (r < 0) fail("db_store_held", r);
        if (zor::db_held_count(base_.c_str()) >= held_group) write_held();
    }
    void write_held() {
        std::int16_t r = zor::db_write_held(base_.c_str());
        if (r < 0) fail("db_write_held", r);
    }
    void sync() {
        std::int16_t r = zor::db_sync(base_.c_str());
        if (r < 0) fail("db_sync", r);
    }
    void remove(int k) {
        std::string key = name_of(k) + '\0';
        std::int16_t r = zor::db_delete(base_.c_str(), key.data());
        if (r != 36) fail("db_delete", r);
    }
    void find(int k, bool scan) {
        std::string key = name_of(k) + '\0';
        std::string record(L, scan ? '\0' : ' ');
        std::int16_t r = zor::db_find(base_.c_str(), key.data(), record.data(), L);
        if (r != 0) fail("db_find", r);
    }
    std::uint64_t walk() {
        std::string record(L, ' ');
        std::uint64_t n = 0;
        std::int16_t r = zor::db_first(base_.c_str(), record.data(), L);
        while (r == 0) {
            ++n;
            r = zor::db_next(base_.c_str(), record.data(), L);
        }
        if (r < 0) fail("db_next", r);
        return n;
    }

  private:
    zortest::TempDir dir_;
    std::string base_;
    bool open_ = false;
};

// Books of n entries in ascending order, built once and shared by the lookups.
EngineBook& engine_book(int n) {
    static std::map<int, std::unique_ptr<EngineBook>> books;
    std::unique_ptr<EngineBook>& book = books[n];
    if (!book) {
        book = std::make_unique<EngineBook>();
        book->open();
        for (int i = 0; i < n; ++i)
            book->store_held(2 * i);
        book->close();
    }
    return *book;
}

void engine_store_ascending(benchmark::State& state, int n) {
    Tally tally;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<EngineBook>();
        book->open();
        tally.start();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            book->store(2 * i);
        state.PauseTiming();
        tally.stop(static_cast<std::uint64_t>(n));
        book.reset();
        state.ResumeTiming();
    }
    tally.report(state, true);
}

void engine_store_random(benchmark::State& state, int n) {
    Tally tally;
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<EngineBook>();
        book->open();
        std::vector<int> keys;
        if (n <= full_random_limit) {
            keys = shuffled_evens(n, seed++);
        } else {
            for (int i = 0; i < n; ++i)
                book->store_held(2 * i);
            book->write_held();
            keys = random_odds(n, random_sample, seed++);
        }
        tally.start();
        state.ResumeTiming();
        for (int k : keys)
            book->store(k);
        state.PauseTiming();
        tally.stop(keys.size());
        book.reset();
        state.ResumeTiming();
    }
    tally.report(state, true);
}

void engine_store_held(benchmark::State& state, int n) {
    Tally tally;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<EngineBook>();
        book->open();
        tally.start();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            book->store_held(2 * i);
        book->write_held();
        state.PauseTiming();
        tally.stop(static_cast<std::uint64_t>(n));
        book.reset();
        state.ResumeTiming();
    }
    tally.report(state, true);
}

// The keys a delete benchmark removes from a book of n, in random order: a tenth of them,
// at most random_sample.
std::vector<int> keys_to_delete(int n, unsigned seed) {
    std::vector<int> keys = shuffled_evens(n, seed);
    keys.resize(static_cast<std::size_t>(std::max(1, std::min(n / 10, random_sample))));
    return keys;
}

// Books of n entries in ascending order for the deletes, built once and flushed: each
// iteration deletes keys_to_delete of them (timed) and stores them back (not timed), so every
// iteration meets a book of n entries, its freed blocks reused as stores reuse them.
EngineBook& deletion_book(int n) {
    static std::map<int, std::unique_ptr<EngineBook>> books;
    std::unique_ptr<EngineBook>& book = books[n];
    if (!book) {
        book = std::make_unique<EngineBook>();
        book->open();
        for (int i = 0; i < n; ++i)
            book->store_held(2 * i);
        book->write_held();
        book->sync();
    }
    return *book;
}

void engine_delete(benchmark::State& state, int n) {
    EngineBook& book = deletion_book(n);
    Tally tally;
    unsigned seed = 3;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> keys = keys_to_delete(n, seed++);
        tally.start();
        state.ResumeTiming();
        for (int k : keys)
            book.remove(k);
        state.PauseTiming();
        tally.stop(keys.size());
        for (int k : keys)
            book.store(k);
        state.ResumeTiming();
    }
    tally.report(state, true);
}

void engine_find(benchmark::State& state, int n, bool scan) {
    EngineBook& book = engine_book(n);
    book.open();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, n - 1);
    Tally tally;
    tally.start();
    for (auto _ : state)
        book.find(2 * pick(rng), scan);
    tally.stop(state.iterations());
    book.close();
    tally.report(state, true);
}

void engine_walk(benchmark::State& state, int n) {
    EngineBook& book = engine_book(n);
    book.open();
    Tally tally;
    tally.start();
    std::uint64_t entries = 0;
    for (auto _ : state)
        entries += book.walk();
    tally.stop(entries);
    book.close();
    tally.report(state, true);
}

// ---- SQLite: one table keyed by name, every store its own transaction ----

class SqliteBook {
  public:
    SqliteBook() {
        std::string path = dir_.path() + "/address.sqlite";
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("sqlite3_open", 0);
        // No fsync, as the engine never syncs either; WAL is SQLite's usual journal.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=OFF");
        exec("CREATE TABLE book (name BLOB PRIMARY KEY NOT NULL, record BLOB NOT NULL)");
        prepare("INSERT OR REPLACE INTO book (name, record) VALUES (?, ?)", &insert_);
        prepare("SELECT record FROM book WHERE name = ?", &select_);
        prepare("SELECT name, record FROM book ORDER BY name", &walk_);
        prepare("DELETE FROM book WHERE name = ?", &delete_);
    }
    ~SqliteBook() {
        sqlite3_finalize(insert_);
        sqlite3_finalize(select_);
        sqlite3_finalize(walk_);
        sqlite3_finalize(delete_);
        sqlite3_close(db_);
    }
    void remove(int k) {
        std::string name = name_of(k);
        sqlite3_bind_blob(delete_, 1, name.data(), 24, SQLITE_TRANSIENT);
        int r = sqlite3_step(delete_);
        if (r != SQLITE_DONE || sqlite3_changes(db_) != 1) fail("sqlite delete", r);
        sqlite3_reset(delete_);
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql, 0);
    }
    // The keys 0, 2, 4 ... of n entries, in one transaction.
    void fill(int n) {
        exec("BEGIN");
        for (int i = 0; i < n; ++i)
            store(2 * i);
        exec("COMMIT");
    }
    void store(int k) {
        std::string name = name_of(k);
        std::string record = record_of(name);
        sqlite3_bind_blob(insert_, 1, name.data(), 24, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert_, 2, record.data(), L, SQLITE_TRANSIENT);
        int r = sqlite3_step(insert_);
        if (r != SQLITE_DONE) fail("sqlite insert", r);
        sqlite3_reset(insert_);
    }
    void find(int k) {
        std::string name = name_of(k);
        sqlite3_bind_blob(select_, 1, name.data(), 24, SQLITE_TRANSIENT);
        int r = sqlite3_step(select_);
        if (r != SQLITE_ROW) fail("sqlite select", r);
        char record[L];
        std::memcpy(record, sqlite3_column_blob(select_, 0), L);
        benchmark::DoNotOptimize(record);
        sqlite3_reset(select_);
    }
    std::uint64_t walk() {
        std::uint64_t n = 0;
        char record[L];
        while (sqlite3_step(walk_) == SQLITE_ROW) {
            std::memcpy(record, sqlite3_column_blob(walk_, 1), L);
            benchmark::DoNotOptimize(record);
            ++n;
        }
        sqlite3_reset(walk_);
        return n;
    }

  private:
    void prepare(const char* sql, sqlite3_stmt** statement) {
        if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK) fail(sql, 0);
    }
    zortest::TempDir dir_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* walk_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

SqliteBook& sqlite_book(int n) {
    static std::map<int, std::unique_ptr<SqliteBook>> books;
    std::unique_ptr<SqliteBook>& book = books[n];
    if (!book) {
        book = std::make_unique<SqliteBook>();
        book->fill(n);
    }
    return *book;
}

void sqlite_store_ascending(benchmark::State& state, int n) {
    Tally tally;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<SqliteBook>();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            book->store(2 * i);
        state.PauseTiming();
        tally.ops += static_cast<std::uint64_t>(n);
        book.reset();
        state.ResumeTiming();
    }
    tally.report(state, false);
}

void sqlite_store_random(benchmark::State& state, int n) {
    Tally tally;
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<SqliteBook>();
        std::vector<int> keys;
        if (n <= full_random_limit) {
            keys = shuffled_evens(n, seed++);
        } else {
            book->fill(n);
            keys = random_odds(n, random_sample, seed++);
        }
        state.ResumeTiming();
        for (int k : keys)
            book->store(k);
        state.PauseTiming();
        tally.ops += keys.size();
        book.reset();
        state.ResumeTiming();
    }
    tally.report(state, false);
}

// Bulk registration's peer: every store of the book in one transaction.
void sqlite_store_transaction(benchmark::State& state, int n) {
    Tally tally;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<SqliteBook>();
        state.ResumeTiming();
        book->fill(n);
        state.PauseTiming();
        tally.ops += static_cast<std::uint64_t>(n);
        book.reset();
        state.ResumeTiming();
    }
    tally.report(state, false);
}

SqliteBook& sqlite_deletion_book(int n) {
    static std::map<int, std::unique_ptr<SqliteBook>> books;
    std::unique_ptr<SqliteBook>& book = books[n];
    if (!book) {
        book = std::make_unique<SqliteBook>();
        book->fill(n);
    }
    return *book;
}

void sqlite_delete(benchmark::State& state, int n) {
    SqliteBook& book = sqlite_deletion_book(n);
    Tally tally;
    unsigned seed = 3;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> keys = keys_to_delete(n, seed++);
        state.ResumeTiming();
        for (int k : keys)
            book.remove(k);
        state.PauseTiming();
        tally.ops += keys.size();
        book.exec("BEGIN");
        for (int k : keys)
            book.store(k);
        book.exec("COMMIT");
        state.ResumeTiming();
    }
    tally.report(state, false);
}

double seconds_now() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The same deletes from both books in each iteration, the engine's and SQLite's taking
// turns to go first, so that a repetition's ratio compares runs made side by side.  The
// time is the engine's; sqlite_us/op is SQLite's.
void pair_delete(benchmark::State& state, int n) {
    EngineBook& engine = deletion_book(n);
    SqliteBook& sqlite = sqlite_deletion_book(n);
    unsigned seed = 11;
    bool engine_first = true;
    double sqlite_seconds = 0;
    std::uint64_t ops = 0;
    for (auto _ : state) {
        const std::vector<int> keys = keys_to_delete(n, seed++);
        double engine_took = 0, sqlite_took = 0;
        const auto from_engine = [&] {
            const double start = seconds_now();
            for (int k : keys)
                engine.remove(k);
            engine_took = seconds_now() - start;
        };
        const auto from_sqlite = [&] {
            const double start = seconds_now();
            for (int k : keys)
                sqlite.remove(k);
            sqlite_took = seconds_now() - start;
        };
        if (engine_first) {
            from_engine();
            from_sqlite();
        } else {
            from_sqlite();
            from_engine();
        }
        engine_first = !engine_first;
        state.SetIterationTime(engine_took);
        sqlite_seconds += sqlite_took;
        ops += keys.size();
        for (int k : keys)
            engine.store(k);
        sqlite.exec("BEGIN");
        for (int k : keys)
            sqlite.store(k);
        sqlite.exec("COMMIT");
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ops"] = static_cast<double>(ops) / iterations;
    state.counters["sqlite_us/op"] = ops > 0 ? sqlite_seconds * 1e6 / static_cast<double>(ops) : 0;
}

void sqlite_find(benchmark::State& state, int n) {
    SqliteBook& book = sqlite_book(n);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, n - 1);
    Tally tally;
    for (auto _ : state)
        book.find(2 * pick(rng));
    tally.ops = state.iterations();
    tally.report(state, false);
}

void sqlite_walk(benchmark::State& state, int n) {
    SqliteBook& book = sqlite_book(n);
    Tally tally;
    for (auto _ : state)
        tally.ops += book.walk();
    tally.report(state, false);
}

// Whole-book builds run a fixed number of times; the rest run for the default minimum
// time.
int store_iterations(int n, bool random) {
    if (n <= 1000) return random ? 10 : 20;
    if (n <= 10000) return random ? 1 : 3;
    return 1;
}

void register_all() {
    for (int n : {1000, 10000, 100000, 1000000}) {
        std::string size = std::to_string(n);
        size.insert(0, 1, '/');
        auto fixed = [](benchmark::internal::Benchmark* b, int iterations) {
            b->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
        };
        auto timed = [](benchmark::internal::Benchmark* b) {
            b->UseRealTime()->Unit(benchmark::kMicrosecond);
        };
        fixed(benchmark::RegisterBenchmark(("engine/store_ascending" + size).c_str(),
                                           engine_store_ascending, n),
              store_iterations(n, false));
        fixed(benchmark::RegisterBenchmark(("sqlite/store_ascending" + size).c_str(),
                                           sqlite_store_ascending, n),
              store_iterations(n, false));
        fixed(benchmark::RegisterBenchmark(("engine/store_random" + size).c_str(),
                                           engine_store_random, n),
              store_iterations(n, true));
        fixed(benchmark::RegisterBenchmark(("sqlite/store_random" + size).c_str(),
                                           sqlite_store_random, n),
              store_iterations(n, true));
        fixed(benchmark::RegisterBenchmark(("engine/store_held" + size).c_str(), engine_store_held,
                                           n),
              store_iterations(n, false));
        fixed(benchmark::RegisterBenchmark(("sqlite/store_transaction" + size).c_str(),
                                           sqlite_store_transaction, n),
              store_iterations(n, false));
        // Deletes: repetitions of a fixed number of iterations, for a median with its range.
        auto repeated = [](benchmark::internal::Benchmark* b) {
            b->Iterations(10)->Repetitions(7)->UseRealTime()->Unit(benchmark::kMillisecond);
        };
        repeated(benchmark::RegisterBenchmark(("engine/delete" + size).c_str(), engine_delete, n));
        repeated(benchmark::RegisterBenchmark(("sqlite/delete" + size).c_str(), sqlite_delete, n));
        benchmark::RegisterBenchmark(("pair/delete" + size).c_str(), pair_delete, n)
            ->Iterations(10)
            ->Repetitions(7)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        timed(benchmark::RegisterBenchmark(("engine/find_scan" + size).c_str(), engine_find, n,
                                           true));
        timed(benchmark::RegisterBenchmark(("engine/find_walk" + size).c_str(), engine_find, n,
                                           false));
        timed(benchmark::RegisterBenchmark(("sqlite/find" + size).c_str(), sqlite_find, n));
        timed(benchmark::RegisterBenchmark(("engine/walk_next" + size).c_str(), engine_walk, n));
        timed(benchmark::RegisterBenchmark(("sqlite/walk" + size).c_str(), sqlite_walk, n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::install_file_system(&counting());
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zor::db_close_all();
    platform::install_file_system(nullptr);
    return 0;
}
