// zorlan's key presses on books of 10^3, 10^4 and 10^5 entries on disk: Next (f·8), Back
// (f·7), a search by a typed name (f·3) and a page of the list screen (f·10, ROLL DOWN,
// ESC), each with the file reads it costs; SQLite answering the same lookups in a table
// keyed by the name is the peer.  The changes: a registration (f·2), an update of the
// telephone number (f·5) and a deletion (f·4), each durable (on the disk before its notice),
// with the engine's index and with its plain walk along the file, against SQLite with its
// defaults (rollback journal, synchronous FULL) checking the name and inserting, updating
// and deleting the row, each statement its own transaction.  Also the terminal renderer: a
// full redraw of the main screen and a one-cell change, in bytes and time.
//
// With --make-book DIR N the program only writes a book of N entries and its environment
// file into DIR (for the whole-program measurement of bench/zorlan/run).  For timing the
// changes as whole programs (bench/zorlan/changes): --changes DIR N COUNT pair|update [plain]
// makes COUNT changes in the book of N entries in DIR (pair: a registration and the deletion
// of the new entry; update: a new telephone number, each entry twice; plain: with the
// engine's plain walk instead of its index), --make-sqlite FILE N writes the same book as an
// SQLite database, and --sqlite-script N COUNT pair|update prints the same changes as
// SQL for the sqlite3 program.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/db/counting_file_system.h"
#include "book/address_record.h"
#include "book/environment_block.h"
#include "db/engine.h"
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/pc98/compositor.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/keyboard.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/pc98/text_vram.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/testing/capture_console.h"
#include "platform/testing/fake_environment.h"
#include "platform/testing/scripted_keyboard.h"
#include "tests/support/support.h"
#include "zorlan/book_writes.h"
#include "zorlan/browse.h"
#include "zorlan/entry_operations.h"
#include "zorlan/list_screen.h"
#include "zorlan/program.h"
#include "zorlan/run_settings.h"
#include "zorlan/run_state.h"
#include "zorlan/working_buffers.h"

namespace {

namespace keys = platform::keys;
constexpr int L = zor::address_record::kLength;

[[noreturn]] void fail(const char* what, long code) {
    std::fprintf(stderr, "bench_zorlan: %s failed (%ld)\n", what, code);
    std::exit(1);
}

zorbench::CountingFileSystem& counting() {
    static zorbench::CountingFileSystem fs(platform::host_file_system());
    return fs;
}

// Entry k: NAME and k in eight digits, blank-padded to 24 bytes, with a telephone number.
std::string name_of(int k) {
    char text[32];
    std::snprintf(text, sizeof text, "NAME%08d", k);
    std::string name(text);
    name.resize(24, ' ');
    return name;
}

std::string record_of(int k) {
    std::string record = name_of(k);
    char tel[24];
    std::snprintf(tel, sizeof tel, "03-%04d-%04d", k / 10000 % 10000, k % 10000);
    record += tel;
    record.resize(L, ' ');
    return record;
}

void make_book(const std::string& dir, int n) {
    const std::string base = dir + "/ADDRESS";
    if (int r = zor::db_open(platform::file_system(), base.c_str(), true); r < 0)
        fail("db_open", r);
    for (int k = 0; k < n; ++k) {
        std::string record = record_of(k);
        std::string key = record.substr(0, 24);
        if (int r = zor::db_store(base.c_str(), key.data(), record.data(), L); r < 0)
            fail("db_store", r);
    }
    zor::db_close(base.c_str());
    // The environment file: nothing set but the data directory.
    namespace eb = zor::environment_block;
    std::string block(eb::kLength, '\0');
    for (zor::RecordField field : {eb::kSelect, eb::kInmode, eb::kTime})
        eb::set_number(block.data(), field, eb::kNotSet);
    block.replace(eb::kDbms.offset, dir.size() + 1, dir + "/");
    zortest::write_file(dir + "/ZORLAN.SYS", block);
}

// One book per size, built once, with zorlan started on it in this process.
class Books {
  public:
    ~Books() { close(); }
    // Before the end of main: the file layers zorlan was started on are statics that the
    // end of the program destroys before this one.
    void close() {
        if (started_ != 0) zorlan::end_program();
        started_ = 0;
    }
    void use(int n, zor::DbWalk walk = zor::DbWalk::indexed) {
        if (started_ == n && walk_ == walk) return;
        if (started_ != 0) zorlan::end_program();
        zor::db_set_walk(walk);
        walk_ = walk;
        auto& dir = dirs_[n];
        if (!dir) {
            dir = std::make_unique<zortest::TempDir>();
            make_book(dir->path(), n);
        }
        start_on(dir->path());
        started_ = n;
    }
    // zorlan started in this process on the book in dir.
    void start_on(const std::string& dir) {
        env_.set_own_path(dir + "/zorlan");
        platform::install_environment(&env_);
        platform::install_console(&console_);
        platform::install_keyboard(&keyboard_);
        platform::install_file_system(&counting());
        std::string program = "zorlan";
        char* argv[] = {program.data(), nullptr};
        if (zorlan::start_program(1, argv) != 0) fail("start_program", 1);
        started_ = -1;
    }
    platform::ScriptedKeyboard& keyboard() { return keyboard_; }
    const std::string& dir(int n) { return dirs_[n]->path(); }

  private:
    std::map<int, std::unique_ptr<zortest::TempDir>> dirs_;
    platform::FakeEnvironment env_;
    platform::CaptureConsole console_;
    platform::ScriptedKeyboard keyboard_;
    int started_ = 0;
    zor::DbWalk walk_ = zor::DbWalk::indexed;
};

Books& books() {
    static Books b;
    return b;
}

// Moves the current entry to entry k (not timed by the callers).
void go_to(int k) {
    std::string name = name_of(k);
    if (zorlan::search_entries(zorlan::kSearchName, name.data()) != 0) fail("search_entries", k);
}

void report(benchmark::State& state, std::uint64_t reads) {
    state.counters["reads/op"] =
        static_cast<double>(reads) / static_cast<double>(state.iterations());
}

// Next or Back from the middle of the book; at an end of the book the window goes back to
// the middle, outside the timing.
void step_through(benchmark::State& state, int (*step)(),
                  char* zorlan::WorkingBuffers::*end_of_book, const char* name) {
    const int n = static_cast<int>(state.range(0));
    books().use(n);
    go_to(n / 2);
    const std::uint64_t reads = counting().reads;
    std::uint64_t paused = 0;
    for (auto _ : state) {
        if ((zorlan::run_state().buffers.*end_of_book)[0] == ' ') {
            state.PauseTiming();
            std::uint64_t before = counting().reads;
            go_to(n / 2);
            paused += counting().reads - before;
            state.ResumeTiming();
        }
        if (step() != 0) fail(name, 0);
    }
    report(state, counting().reads - reads - paused);
}

void BM_next(benchmark::State& state) {
    step_through(state, zorlan::show_following, &zorlan::WorkingBuffers::following_entry,
                 "show_following");
}

void BM_back(benchmark::State& state) {
    step_through(state, zorlan::show_preceding, &zorlan::WorkingBuffers::current_entry,
                 "show_preceding");
}

// f·3 with a whole name typed in the overwrite style: a key scan of the key file.
void BM_search(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    books().use(n);
    const std::string typed = name_of(n / 2).substr(0, 12);
    const std::uint64_t reads = counting().reads;
    for (auto _ : state) {
        books().keyboard().type(typed.c_str());
        books().keyboard().push(keys::kReturn);
        if (zorlan::search_entries(zorlan::kSearchAsk, nullptr) != 0) fail("search_entries", 0);
    }
    report(state, counting().reads - reads);
}

// The list screen opened, closed, and with one ROLL DOWN between: the difference is the
// page.
void list(benchmark::State& state, bool turn_page) {
    const int n = static_cast<int>(state.range(0));
    books().use(n);
    go_to(n / 2);
    char chosen[64] = {};
    const std::uint64_t reads = counting().reads;
    for (auto _ : state) {
        if (turn_page) books().keyboard().push(keys::kRollDown);
        books().keyboard().push(keys::kEsc);
        if (zorlan::list_entries(0, chosen) != 0) fail("list_entries", 0);
    }
    report(state, counting().reads - reads);
}
void BM_list_open_close(benchmark::State& state) {
    list(state, false);
}
void BM_list_open_page_close(benchmark::State& state) {
    list(state, true);
}

// ---- Changes, durable ----

// File operations counted over the timed part of a benchmark only.
struct FileCounts {
    std::uint64_t reads = 0, writes = 0, syncs = 0;
    static FileCounts now() { return {counting().reads, counting().writes, counting().syncs}; }
    void add(const FileCounts& from, const FileCounts& to) {
        reads += to.reads - from.reads;
        writes += to.writes - from.writes;
        syncs += to.syncs - from.syncs;
    }
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["reads/op"] = static_cast<double>(reads) / n;
        state.counters["writes/op"] = static_cast<double>(writes) / n;
        state.counters["syncs/op"] = static_cast<double>(syncs) / n;
    }
};

zor::DbWalk walk_of(benchmark::State& state) {
    return state.range(1) == 0 ? zor::DbWalk::indexed : zor::DbWalk::plain;
}

// Entries spread over the whole book, one after another, as a user jumps about.
int spread(int i, int n) {
    return static_cast<int>((static_cast<long long>(i) * 7919) % n);
}

// f·2: the name typed, RETURN on the nine other fields.
void type_new_entry(const std::string& name) {
    std::string typed = name.substr(0, 13);
    books().keyboard().type(typed.c_str());
    for (int i = 0; i < 10; ++i)
        books().keyboard().push(keys::kReturn);
}

// The entry of the name made the current entry, as Next or a search would.
void make_current(const std::string& name) {
    if (zorlan::search_entries(zorlan::kSearchName, name.data()) != 0) fail("search", 0);
}

// The record of the i-th change (from 1): a new entry after a spread entry (pair), or a
// spread entry with a new telephone number (update).  Updates come in twos on one entry, to
// two different numbers, so that every one changes the entry whatever it held before (SQLite
// writes nothing for an update that changes nothing).
std::string changed_record(int i, int n, bool pair) {
    if (pair) {
        std::string record = record_of(spread(i, n));
        record[12] = '+';
        return record;
    }
    std::string record = record_of(spread((i + 1) / 2, n));
    record.replace(24, 12, i % 2 ? "06-1111-2222" : "03-3333-4444");
    return record;
}

void type_update(const std::string& tel) {
    books().keyboard().push(keys::kReturn);
    books().keyboard().push(keys::kEsc);
    books().keyboard().type(tel.c_str());
    books().keyboard().push(keys::kReturn);
    for (int f = 0; f < 7; ++f)
        books().keyboard().push(keys::kEsc);
}

void BM_register(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    books().use(n, walk_of(state));
    FileCounts counts;
    int i = 0;
    for (auto _ : state) {
        const std::string name = changed_record(++i, n, true).substr(0, 24);
        type_new_entry(name);
        const FileCounts from = FileCounts::now();
        if (zorlan::register_entry() != 0) fail("register_entry", i);
        counts.add(from, FileCounts::now());
        state.PauseTiming();
        if (zorlan::delete_record(name.data()) != zor::db_changed) fail("delete_record", i);
        if (zorlan::flush_book() != 0) fail("flush_book", i);
        state.ResumeTiming();
    }
    counts.report(state);
}

// f·5 on the entry shown: RETURN at the prompt, the name kept (ESC), a new telephone number
// typed, ESC on the seven other fields.
void BM_update(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    books().use(n, walk_of(state));
    FileCounts counts;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string record = changed_record(++i, n, false);
        make_current(record.substr(0, 24));
        type_update(record.substr(24, 12));
        state.ResumeTiming();
        const FileCounts from = FileCounts::now();
        if (zorlan::update_entry() != 0) fail("update_entry", i);
        counts.add(from, FileCounts::now());
    }
    counts.report(state);
}

// f·4 on the entry shown (one registered outside the timing): RETURN at the prompt.
void BM_delete(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    books().use(n, walk_of(state));
    FileCounts counts;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string record = changed_record(++i, n, true);
        if (zorlan::store_record(record.data()) != zor::db_changed) fail("store_record", i);
        if (zorlan::flush_book() != 0) fail("flush_book", i);
        make_current(record.substr(0, 24));
        books().keyboard().push(keys::kReturn);
        state.ResumeTiming();
        const FileCounts from = FileCounts::now();
        if (zorlan::delete_entry() != 0) fail("delete_entry", i);
        counts.add(from, FileCounts::now());
    }
    counts.report(state);
}

// The peer: the same lookups as SQL on a table keyed by the name.
struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) fail(sql, 0);
        return s;
    }
};

// The book of n entries as an SQLite database at path.
void fill_sqlite(Sqlite& b, const std::string& path, int n) {
    if (sqlite3_open(path.c_str(), &b.db) != SQLITE_OK) fail("sqlite3_open", 0);
    sqlite3_exec(b.db, "CREATE TABLE book(name TEXT PRIMARY KEY, record BLOB)", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(b.db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = b.prepare("INSERT INTO book VALUES(?, ?)");
    for (int k = 0; k < n; ++k) {
        std::string name = name_of(k), record = record_of(k);
        sqlite3_bind_text(insert, 1, name.data(), 24, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), L, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(b.db, "COMMIT", nullptr, nullptr, nullptr);
}

Sqlite& sqlite_book(int n) {
    static std::map<int, std::unique_ptr<Sqlite>> books;
    static std::map<int, std::unique_ptr<zortest::TempDir>> dirs;
    auto& b = books[n];
    if (b) return *b;
    dirs[n] = std::make_unique<zortest::TempDir>();
    b = std::make_unique<Sqlite>();
    fill_sqlite(*b, dirs[n]->file("book.db"), n);
    return *b;
}

// Rows of a query with one name bound, read to the end.
void run_query(benchmark::State& state, const char* sql, int rows_key_offset) {
    const int n = static_cast<int>(state.range(0));
    Sqlite& b = sqlite_book(n);
    sqlite3_stmt* s = b.prepare(sql);
    int k = n / 2;
    for (auto _ : state) {
        std::string name = name_of(k + rows_key_offset);
        sqlite3_bind_text(s, 1, name.data(), 24, SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(s);
        benchmark::DoNotOptimize(rows);
        if (++k >= n - 20) k = n / 2;
    }
    sqlite3_finalize(s);
}
void BM_sqlite_next(benchmark::State& state) {
    run_query(state, "SELECT record FROM book WHERE name >= ? ORDER BY name LIMIT 2", 0);
}
void BM_sqlite_back(benchmark::State& state) {
    run_query(state, "SELECT record FROM book WHERE name <= ? ORDER BY name DESC LIMIT 2", 0);
}
void BM_sqlite_search(benchmark::State& state) {
    run_query(state, "SELECT record FROM book WHERE name >= ? ORDER BY name LIMIT 2", 0);
}
void BM_sqlite_list_page(benchmark::State& state) {
    run_query(state, "SELECT record FROM book WHERE name >= ? ORDER BY name LIMIT 15", 0);
}

// The same changes in SQLite with its defaults: durable, each statement its own
// transaction.  A registration looks the name up first, as zorlan does.
void sqlite_change(benchmark::State& state, int kind) {
    const int n = static_cast<int>(state.range(0));
    Sqlite& b = sqlite_book(n);
    sqlite3_stmt* find = b.prepare("SELECT 1 FROM book WHERE name = ?");
    sqlite3_stmt* insert = b.prepare("INSERT INTO book VALUES(?, ?)");
    sqlite3_stmt* update = b.prepare("UPDATE book SET record = ? WHERE name = ?");
    sqlite3_stmt* erase = b.prepare("DELETE FROM book WHERE name = ?");
    // Binds the name (and the record) and runs the statement to its end.
    auto run = [](sqlite3_stmt* s, int name_at, const std::string& name, int record_at = 0,
                  const std::string& record = {}) {
        sqlite3_bind_text(s, name_at, name.data(), 24, SQLITE_TRANSIENT);
        if (record_at > 0) sqlite3_bind_blob(s, record_at, record.data(), L, SQLITE_TRANSIENT);
        int r;
        while ((r = sqlite3_step(s)) == SQLITE_ROW) {
        }
        if (r != SQLITE_DONE) fail("sqlite3_step", r);
        sqlite3_reset(s);
    };
    int i = 0;
    for (auto _ : state) {
        const std::string record = changed_record(++i, n, kind != 1);
        const std::string name = record.substr(0, 24);
        if (kind == 0) {
            run(find, 1, name);
            run(insert, 1, name, 2, record);
            state.PauseTiming();
            run(erase, 1, name);
            state.ResumeTiming();
        } else if (kind == 1) {
            run(update, 2, name, 1, record);
        } else {
            state.PauseTiming();
            run(insert, 1, name, 2, record);
            state.ResumeTiming();
            run(erase, 1, name);
        }
    }
    for (sqlite3_stmt* s : {find, insert, update, erase})
        sqlite3_finalize(s);
}
void BM_sqlite_register(benchmark::State& state) {
    sqlite_change(state, 0);
}
void BM_sqlite_update(benchmark::State& state) {
    sqlite_change(state, 1);
}
void BM_sqlite_delete(benchmark::State& state) {
    sqlite_change(state, 2);
}

// The main screen of a small book through the compositor and the terminal renderer.
void render(benchmark::State& state, bool whole) {
    books().use(1000);
    platform::Compositor compositor;
    platform::TerminalRenderer renderer;
    platform::Frame frame;
    std::size_t bytes = 0;
    platform::TextVram& vram = platform::text_vram();
    const int at = platform::TextVram::offset(23, 40);
    compositor.compose(vram, platform::graphics(), frame);
    renderer.render(frame);
    for (auto _ : state) {
        if (whole) {
            renderer.invalidate();
        } else {
            vram.characters[at] = vram.characters[at] == 'A' ? 'B' : 'A';
        }
        compositor.compose(vram, platform::graphics(), frame);
        bytes += renderer.render(frame).size();
    }
    vram.characters[at] = ' ';
    state.counters["bytes/frame"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
void BM_render_full(benchmark::State& state) {
    render(state, true);
}
void BM_render_one_cell(benchmark::State& state) {
    render(state, false);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 100000})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_next)->Apply(sizes);
BENCHMARK(BM_back)->Apply(sizes);
BENCHMARK(BM_search)->Apply(sizes);
BENCHMARK(BM_list_open_close)->Apply(sizes);
BENCHMARK(BM_list_open_page_close)->Apply(sizes);
BENCHMARK(BM_sqlite_next)->Apply(sizes);
BENCHMARK(BM_sqlite_back)->Apply(sizes);
BENCHMARK(BM_sqlite_search)->Apply(sizes);
BENCHMARK(BM_sqlite_list_page)->Apply(sizes);
// Changes: {entries, 0 the engine's index / 1 its plain walk}.  Most of their time is the
// wait for the disk, so the run length follows the clock on the wall, not the CPU.
void change_sizes(benchmark::internal::Benchmark* b) {
    for (int walk : {0, 1}) {
        for (int n : {1000, 10000, 100000})
            b->Args({n, walk});
    }
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
}
void sqlite_change_sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 100000})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
}
BENCHMARK(BM_register)->Apply(change_sizes);
BENCHMARK(BM_update)->Apply(change_sizes);
BENCHMARK(BM_delete)->Apply(change_sizes);
BENCHMARK(BM_sqlite_register)->Apply(sqlite_change_sizes);
BENCHMARK(BM_sqlite_update)->Apply(sqlite_change_sizes);
BENCHMARK(BM_sqlite_delete)->Apply(sqlite_change_sizes);
BENCHMARK(BM_render_full)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_render_one_cell)->Unit(benchmark::kMicrosecond);

// ---- The changes as whole programs ----

int run_changes(const std::string& dir, int n, int count, bool pair) {
    books().start_on(dir);
    for (int i = 1; i <= count; ++i) {
        const std::string record = changed_record(i, n, pair);
        const std::string name = record.substr(0, 24);
        if (pair) {
            type_new_entry(name);
            if (zorlan::register_entry() != 0) fail("register_entry", i);
            make_current(name);
            books().keyboard().push(keys::kReturn);
            if (zorlan::delete_entry() != 0) fail("delete_entry", i);
        } else {
            make_current(name);
            type_update(record.substr(24, 12));
            if (zorlan::update_entry() != 0) fail("update_entry", i);
        }
    }
    books().close();
    return 0;
}

std::string sql_text(const std::string& name) {
    return "'" + name + "'";
}

std::string sql_blob(const std::string& bytes) {
    std::string hex = "x'";
    for (unsigned char c : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex + "'";
}

// The same changes as SQL, each statement its own transaction.
void print_sqlite_script(int n, int count, bool pair) {
    for (int i = 1; i <= count; ++i) {
        const std::string record = changed_record(i, n, pair);
        const std::string name = sql_text(record.substr(0, 24));
        if (pair) {
            std::printf("SELECT 1 FROM book WHERE name = %s;\n", name.c_str());
            std::printf("INSERT INTO book VALUES(%s, %s);\n", name.c_str(),
                        sql_blob(record).c_str());
            std::printf("DELETE FROM book WHERE name = %s;\n", name.c_str());
        } else {
            std::printf("UPDATE book SET record = %s WHERE name = %s;\n", sql_blob(record).c_str(),
                        name.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make-book") == 0) {
        make_book(argv[2], std::atoi(argv[3]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--make-sqlite") == 0) {
        Sqlite b;
        fill_sqlite(b, argv[2], std::atoi(argv[3]));
        return 0;
    }
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "--changes") == 0) {
        if (argc == 7 && std::strcmp(argv[6], "plain") == 0) zor::db_set_walk(zor::DbWalk::plain);
        return run_changes(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                           std::strcmp(argv[5], "pair") == 0);
    }
    if (argc == 5 && std::strcmp(argv[1], "--sqlite-script") == 0) {
        print_sqlite_script(std::atoi(argv[2]), std::atoi(argv[3]),
                            std::strcmp(argv[4], "pair") == 0);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    books().close();
    return 0;
}
