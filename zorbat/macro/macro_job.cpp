// The macro job of zorbat -m: opens the book, finds the macro file and the default output
// ADDRESS.TXT, and runs the interpreter over the file.
#include <cstring>
#include <string>

#include "book/address_record.h"
#include "db/engine.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/user_directories.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/macro/jobs.h"
#include "zorbat/macro/macro_interpreter.h"
#include "zorbat/macro/macro_source.h"

namespace zorbat {

using namespace zor;

namespace {

constexpr const char* kMacroFile = "ZORLAN.MAC";
constexpr const char* kDefaultOutput = "ADDRESS.TXT";

void close_book() {
    RunState& run = run_state();
    db_close(run.address_base.c_str());
    db_close(run.note_base.c_str());
}

}  // namespace

std::int16_t write_macro_output() {
    RunState& run = run_state();
    db_open(platform::file_system(), run.address_base.c_str(), true);
    db_open(platform::file_system(), run.note_base.c_str(), true);
    std::memset(run.record_buffer, address_record::kFill, kRecordBufferSize);

    // The current directory's macro file, else the one beside the program (the user's
    // settings directory standing in for a program directory the user cannot write, as for
    // M.FL, which edits it there), else the settings directory's.
    std::string path = kMacroFile;
    if (!platform::file_system().file_exists(path)) {
        path = platform::own_file(run.program_directory, kMacroFile);
    }
    MacroSource source;
    if (!source.open(path)) {
        // The output is not open yet: the report goes to the console.
        platform::err_printf("%s%s\n", kMsgMacroError, kMacroFile);
        platform::console().write_err(kMsgMacroFileOpen);
        // Where it was looked for, so that the user knows where to put one.
        if (path != kMacroFile) platform::err_printf(kMsgMacroFileMissing, path.c_str());
        close_book();
        return -1;
    }
    if (!run.macro_output.open(run.temp, kDefaultOutput)) {
        if (run.macro_output.refused()) {
            platform::err_printf(kMsgMacroOutputRefused, run.macro_output.name().c_str());
        }
        source.close();
        close_book();
        return -1;
    }

    MacroInterpreter interpreter;
    std::int16_t result = interpreter.run(source);
    source.close();
    const bool written = run.macro_output.close() && !interpreter.write_failed();
    close_book();
    if (!written) {
        platform::err_printf(kMsgMacroWrite, run.macro_output.name().c_str());
        result = -1;
    }
    return result;
}

}  // namespace zorbat
