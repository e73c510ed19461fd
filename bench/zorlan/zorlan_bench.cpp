// zorlan's key presses on books of 10^3, 10^4 and 10^5 entries on disk: Next (f·8), Back
// (f·7), a search by a typed name (f·3) and a page of the list screen (f·10, ROLL DOWN,
// ESC), each with the file reads it costs; SQLite answering the same lookups in a table
// keyed by the name is the peer.  Also the terminal renderer: a full redraw of the main
// screen and a one-cell change, in bytes and time.
//
// With --make-book DIR N the program only writes a book of N entries and its environment
// file into DIR (for the whole-program measurement of bench/zorlan/run).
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
#include "zorlan/browse.h"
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
    if (int r = zor::db_open(base.c_str(), true); r < 0) fail("db_open", r);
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
    ~Books() {
        if (started_ > 0) zorlan::end_program();
    }
    void use(int n) {
        if (started_ == n) return;
        if (started_ > 0) zorlan::end_program();
        auto& dir = dirs_[n];
        if (!dir) {
            dir = std::make_unique<zortest::TempDir>();
            make_book(dir->path(), n);
        }
        env_.set_own_path(dir->path() + "/zorlan");
        platform::install_environment(&env_);
        platform::install_console(&console_);
        platform::install_keyboard(&keyboard_);
        platform::install_file_system(&counting());
        std::string program = "zorlan";
        char* argv[] = {program.data(), nullptr};
        if (zorlan::start_program(1, argv) != 0) fail("start_program", 1);
        started_ = n;
    }
    platform::ScriptedKeyboard& keyboard() { return keyboard_; }
    const std::string& dir(int n) { return dirs_[n]->path(); }

  private:
    std::map<int, std::unique_ptr<zortest::TempDir>> dirs_;
    platform::FakeEnvironment env_;
    platform::CaptureConsole console_;
    platform::ScriptedKeyboard keyboard_;
    int started_ = 0;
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

Sqlite& sqlite_book(int n) {
    static std::map<int, std::unique_ptr<Sqlite>> books;
    static std::map<int, std::unique_ptr<zortest::TempDir>> dirs;
    auto& b = books[n];
    if (b) return *b;
    dirs[n] = std::make_unique<zortest::TempDir>();
    b = std::make_unique<Sqlite>();
    std::string path = dirs[n]->file("book.db");
    if (sqlite3_open(path.c_str(), &b->db) != SQLITE_OK) fail("sqlite3_open", 0);
    sqlite3_exec(b->db, "CREATE TABLE book(name TEXT PRIMARY KEY, record BLOB)", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(b->db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = b->prepare("INSERT INTO book VALUES(?, ?)");
    for (int k = 0; k < n; ++k) {
        std::string name = name_of(k), record = record_of(k);
        sqlite3_bind_text(insert, 1, name.data(), 24, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), L, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(b->db, "COMMIT", nullptr, nullptr, nullptr);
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
BENCHMARK(BM_render_full)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_render_one_cell)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make-book") == 0) {
        make_book(argv[2], std::atoi(argv[3]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
