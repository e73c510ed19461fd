// The run state of zorbat: one instance for the whole run, shared by the driver and the
// jobs (which take no arguments), and read by the break handler to close what is open.
// Every function reaches it the same way, once at its top:
//
//     RunState& run = run_state();
#pragma once

#include <cstdint>
#include <string>

#include "book/address_record.h"
#include "book/memo_record.h"
#include "platform/os/text_file.h"
#include "zorbat/base/macro_output.h"

namespace zorbat {

// The work buffers every job shares, with the sizes the whole system uses.
inline constexpr int kLineBufferSize = 1024;
inline constexpr int kRecordBufferSize = zor::address_record::kLength;
inline constexpr int kMemoBufferSize = zor::memo_record::kLength;
inline constexpr int kTextBufferSize = 2560;

// A value of the settings text, and the three strings zorbat keeps from it.
inline constexpr int kSettingSize = 64;

inline constexpr const char* kSortWorkFile = "sortout.zor";
// zorsift's own work file in the current directory, deleted after its blocks are written.
inline constexpr const char* kSiftWorkFile = "SORTWK.TMP";

struct RunState {
    std::int16_t mode = 0;
    bool integrity_install = false;
    std::string own_path;
    std::string program_directory;  // up to and including the last separator
    // Where the user's own files are (ZORLAN.cfg, ZORLAN.MAC): the program directory, or
    // the user's settings directory when the program directory is not writable.
    std::string files_directory;
    std::string file_name;  // the FILENAME argument
    char editor[kSettingSize] = {};
    char dbms[kSettingSize] = {};
    char temp[kSettingSize] = {};
    std::string address_base;  // dbms + "ADDRESS"
    std::string note_base;     // dbms + "ZORNOTE"

    platform::TextReader input;  // the input of the registration modes
    std::string sorted_file_name;
    MacroOutput macro_output;  // where the macro job writes

    char* line_buffer = nullptr;
    char* record_buffer = nullptr;
    char* memo_buffer = nullptr;
    char* text_buffer = nullptr;

    bool started = false;  // the start banner is out: the end sequence prints the end banner
    int book_lock = -1;    // held by a job that writes the book (db/book_lock.h)
    // While a rebuild is under way: what a break says on its way out (the work copies, and
    // the command that completes the rebuild).
    std::string rebuild_break_note;
    // While an export writes a file: its name, for a break to remove it.
    std::string partial_export;
};

RunState& run_state();
// A fresh run state; zorbat_main starts every run with it (tests run several in one
// process).  The work buffers must have been released.
void reset_run();

}  // namespace zorbat
