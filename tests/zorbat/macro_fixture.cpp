/*
 * Builds a small machine in memory and runs zorbat -m on it. SetUp lays out the directories and
 * the settings text; the store functions then put records into the databases through the engine,
 * opening and closing the database in each call. run_macro comes last, and the macro's text is
 * read back from the scratch directory.
 */
#include "tests/zorbat/macro_fixture.h"

#include "db/engine.h"
#include "tests/support/book_bytes.h"
#include "tests/support/memo_samples.h"
#include "zorbat/driver.h"

namespace zortest {

void MacroFixture::SetUp() {
    fs.make_directory("/zor");
    fs.make_directory("/data");
    fs.make_directory("/scratch");
    fs.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\ntemp\t\t/scratch/\t\n");
    env.set_own_path("/zor/zorbat");
}

void MacroFixture::store(const std::vector<Fields>& entries) {
    ASSERT_GE(zor::db_open(platform::file_system(), "/data/ADDRESS", true), 0);
    for (const Fields& f : entries) {
        std::string record = address_record(f);
        // The key is cut from the record's own first 24 bytes, so the two cannot differ.
        std::string key = record.substr(0, 24);
        ASSERT_GE(zor::db_store("/data/ADDRESS", key.data(), record.data(), 384), 0);
    }
    zor::db_close("/data/ADDRESS");
}

void MacroFixture::store_small_book() {
    store({
        {.name = "Aida", .tel = "011-000-0000", .group = 'A'},
        {.name = "Aoki",
         .tel = "03-1111-2222",
         .no = "100-0001",
         .adr1 = "東京都千代田区",
         .etc1 = "友人"},
        {.name = "Kitagawa", .tel = "045-333-4444", .fax = "045-333-5555"},
        {.name = "Kitamura", .tel = "06-777-8888", .group = 'B'},
        {.name = "Mori", .tel = "052-123-4567", .etc1 = "see $TEL"},
        {.name = "Sato", .etc1 = "メモ　", .etc2 = "  two blanks first"},
        {.name = "山田　太郎", .tel = "022-999-0000", .adr2 = "ハイツ緑 407号"},
        {.name = "渡辺　健", .tel = "099-555-1212", .group = 'B'},
    });
}

void MacroFixture::store_memo(const std::string& name, const std::string& archive) {
    std::string record = zortest::memo_record_of(archive);
    // Blanks fill the key to 24 bytes, so "Aoki" gets 20. A longer name must not be passed: the
    // subtraction is unsigned and would wrap.
    std::string key = name + std::string(24 - name.size(), ' ');
    ASSERT_GE(zor::db_open(platform::file_system(), "/data/ZORNOTE", true), 0);
    ASSERT_GE(zor::db_store("/data/ZORNOTE", key.data(), record.data(), 2052), 0);
    zor::db_close("/data/ZORNOTE");
}

void MacroFixture::store_numbered(int count) {
    std::vector<Fields> entries;
    for (int i = 0; i < count; ++i) {
        char name[16];
        // Three digits keep key order equal to number order up to N999.
        std::snprintf(name, sizeof name, "N%03d", i);
        entries.push_back({.name = name});
    }
    store(entries);
}

void MacroFixture::write_password_table(const std::vector<std::pair<char, std::string>>& entries) {
    const std::string table = zortest::password_table_bytes(entries);
    std::string records = fs.read_file("/data/ADDRESS.REC");
    if (records.size() < 384) records.resize(384, '\0');
    // The table must be exactly 384 bytes long, or the records behind slot 1 would shift.
    records.replace(0, 384, table);
    fs.write_file("/data/ADDRESS.REC", records);
}

int MacroFixture::run_macro(const std::string& macro) {
    fs.write_file("ZORLAN.MAC", macro);
    // Each run is judged by its own console text; the output file is left for the caller to
    // remove.
    console.out.clear();
    console.err.clear();
    return zorbat::zorbat_main({"-m"});
}

std::string macro_console(const std::string& between) {
    return "\033*マクロ編集テキスト出力  開  始\n" + between + "マクロ編集テキスト出力  終  了\n";
}

}  // namespace zortest
