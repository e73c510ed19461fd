// A settings text of any bytes: the conversion into the environment file and zorbat's
// start-up read must never crash or write outside their buffers, and the block stays
// 1026 bytes.
#include "zorbat/settings/settings_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/console.h"
#include "platform/testing/fake_machine.h"
#include "zorbat/base/run_state.h"
#include "zorbat/settings/environment_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::FakeMachine machine;
    platform::MemoryFileSystem& fs = machine.fs;
    fs.write_file("zorlan.cfg", text);
    if (zorbat::convert_settings_text() != 0 || fs.read_file("ZORLAN.SYS").size() != 1026) {
        std::abort();
    }
    zorbat::reset_run();
    zorbat::read_startup_settings();
    const zorbat::RunState& state = zorbat::run_state();
    for (const char* value : {state.editor, state.dbms, state.temp}) {
        if (value[zorbat::kSettingSize - 1] != '\0') std::abort();
    }
    return 0;
}
