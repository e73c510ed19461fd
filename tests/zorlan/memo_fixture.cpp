#include "tests/zorlan/memo_fixture.h"

#include "db/engine.h"
#include "zorlan/program.h"
#include "zorlan/run_state.h"

namespace zortest {

namespace {

constexpr const char* kMemoBase = "/book/ZORNOTE";

std::string key_of(const std::string& name) {
    std::string key(24, ' ');
    key.replace(0, name.size(), name);
    return key;
}

// Runs f on the memo database, opening it for the call when the run has not.
template <typename F>
void with_memo_database(const std::string& base, F f) {
    std::string probe = key_of("");
    std::string scratch(2052, ' ');
    const bool open = zor::db_find(base.c_str(), probe.data(), scratch.data(), 2052) != -11;
    if (!open) zor::db_open(platform::file_system(), base.c_str(), true);
    f();
    if (!open) zor::db_close(base.c_str());
}

}  // namespace

std::string MemoTest::stored_memo(const std::string& name) {
    std::string result = "<none>";
    with_memo_database(kMemoBase, [&] {
        std::string key = key_of(name);
        std::string record(2052, ' ');
        if (zor::db_find(kMemoBase, key.data(), record.data(), 2052) == 0) result = record;
    });
    return result;
}

void MemoTest::store_memo(const std::string& name, const std::string& archive) {
    with_memo_database(kMemoBase, [&] {
        std::string key = key_of(name);
        std::string record = memo_record_of(archive);
        EXPECT_GE(zor::db_store(kMemoBase, key.data(), record.data(), 2052), 0);
    });
}

void MemoTest::restart() {
    zorlan::end_program();
    zorlan::reset_run();
    ASSERT_EQ(start(), 0);
}

}  // namespace zortest
