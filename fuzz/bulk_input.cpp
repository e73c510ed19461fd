// Tagged and CSV input of any bytes, registered into a book on the in-memory file system
// (the first input byte chooses the format).  Registration must never crash, must end with
// 0 unless it refused the input with a message before storing anything, and the book must
// stay readable by the engine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "book/address_record.h"
#include "db/engine.h"
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/testing/fake_machine.h"
#include "zorbat/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    bool csv = (data[0] & 1) != 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    platform::FakeMachine machine;
    platform::MemoryFileSystem& fs = machine.fs;
    platform::FakeEnvironment& env = machine.env;
    platform::RecordingProcesses& processes = machine.processes;
    env.set_own_path("/zorbat");
    // In place of zorsift: the input as it is.
    processes.on_command = [&](const platform::CommandRequest& r) {
        fs.write_file(r.args[3], fs.read_file(r.args[2]));
        return 0;
    };
    fs.write_file("input.txt", text);
    if (zorbat::zorbat_main({csv ? "-c" : "-o", "input.txt"}) != 0) {
        // Only a refusal before anything is stored (input that is UTF-8, not Shift-JIS) may
        // end the run with an error, and it must leave no entry behind.
        if (machine.console.err.empty()) std::abort();
        if (fs.file_exists("ADDRESS.REC") &&
            fs.read_file("ADDRESS.REC").size() > zor::address_record::kLength) {
            std::abort();
        }
        return 0;
    }

    if (zor::db_open(platform::file_system(), "ADDRESS", false) == 0) {
        char record[zor::address_record::kLength];
        int n = 0;
        for (int r = zor::db_first("ADDRESS", record, sizeof record); r == 0 && n < 100000;
             r = zor::db_next("ADDRESS", record, sizeof record)) {
            ++n;
        }
        zor::db_close("ADDRESS");
    }
    return 0;
}
