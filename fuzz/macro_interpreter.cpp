// Macro files of any bytes, run by zorbat -m over a small fixed book on the in-memory file
// system: open and hidden entries, a password table, a memo (a stand-in for lha takes the
// archive bytes for the text).  The run must never crash, must end (loops hold at most 256
// passes), and must leave no database open and no memo work file behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/address_record.h"
#include "db/engine.h"
#include "db/scramble.h"
#include "memo/memo_archive.h"
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/testing/fake_machine.h"
#include "zorbat/driver.h"

namespace {

void store(const char* base, const std::string& name, std::string record) {
    std::string key = name + std::string(zor::address_record::NAME.width - name.size(), ' ');
    zor::db_store(base, key.data(), record.data(), static_cast<int>(record.size()));
}

std::string entry(const std::string& name, const std::string& tel, char group) {
    namespace rec = zor::address_record;
    std::string r(rec::kLength, rec::kFill);
    r.replace(rec::NAME.offset, name.size(), name);
    r.replace(rec::TEL.offset, tel.size(), tel);
    r.replace(rec::ETC1.offset, 8, "$TEL 100");  // placeholder text in a value
    r[rec::kGroupCode.offset] = group;
    return r;
}

void make_book(platform::MemoryFileSystem& fs) {
    zor::db_open(platform::file_system(), "ADDRESS", true);
    store("ADDRESS", "Aida", entry("Aida", "011", 'A'));
    store("ADDRESS", "Aoki", entry("Aoki", "03-1111", ' '));
    store("ADDRESS", "Kita", entry("Kita", "045", ' '));
    store("ADDRESS", "Mori", entry("Mori", "", 'B'));
    zor::db_close("ADDRESS");
    std::string table(384, ' ');
    for (int i = 0; i < 15; ++i) {
        std::string pw = i == 0 ? "alpha" : "";
        pw.resize(15, ' ');
        zor::scramble(pw.data(), 15);
        table[16 + 16 * static_cast<std::size_t>(i)] = i == 0 ? 'A' : '\0';
        table.replace(17 + 16 * static_cast<std::size_t>(i), 15, pw);
    }
    std::string records = fs.read_file("ADDRESS.REC");
    records.replace(0, 384, table);
    fs.write_file("ADDRESS.REC", records);
    std::string memo(2052, ' ');
    const std::string text = "memo line\n";
    memo[0] = static_cast<char>(text.size());
    memo[1] = 0;
    memo.replace(2, text.size(), text);
    zor::db_open(platform::file_system(), "ZORNOTE", true);
    store("ZORNOTE", "Aoki", memo);
    zor::db_close("ZORNOTE");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::FakeMachine machine;
    platform::MemoryFileSystem& fs = machine.fs;
    platform::FakeEnvironment& env = machine.env;
    platform::RecordingProcesses& processes = machine.processes;
    env.set_own_path("/zorbat");
    processes.on_command = [&](const platform::CommandRequest& r) {
        if (r.args.size() < 3) return 1;
        fs.write_file(r.output.path, fs.read_file(r.args[2]));
        return 0;
    };
    make_book(fs);
    const std::string macro(reinterpret_cast<const char*>(data), size);
    fs.write_file("ZORLAN.MAC", macro);
    // zorbat's break handler, installed by the run, ends the process on an abort without
    // libFuzzer's report: the check that failed is said, and its input kept, first.
    const auto failed = [&](const char* check) {
        std::fprintf(stderr, "fuzz_macro_interpreter: %s\n", check);
        if (std::FILE* f = std::fopen("macro_interpreter-failure.mac", "wb")) {
            std::fwrite(macro.data(), 1, macro.size(), f);
            std::fclose(f);
        }
        std::abort();
    };
    if (zorbat::zorbat_main({"-m"}) != 0) failed("zorbat -m did not end with 0");
    // The run's memo work files are gone, and zorlan's were never made (an output under
    // their names is refused).
    zor::MemoWorkFiles own;
    zor::set_own_memo_work_files(fs, own, "", "zormac");
    const char* const work_files[] = {"zortmp@", "zortmp@.lzh", own.text, own.archive};
    for (const char* file : work_files) {
        if (fs.file_exists(file)) failed("a memo work file is left");
    }
    // Every database was closed: both open again, and nothing else is held open.
    if (zor::db_open(platform::file_system(), "ADDRESS", false) != 0 ||
        zor::db_open(platform::file_system(), "ZORNOTE", false) != 0)
        failed("a database was left open");
    zor::db_close("ADDRESS");
    zor::db_close("ZORNOTE");
    if (fs.open_handles() != 0) failed("a file was left open");
    return 0;
}
