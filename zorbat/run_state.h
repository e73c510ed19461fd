// The run state of zorbat: one instance for the whole run, shared by the driver and the
// jobs (which take no arguments), and read by the break handler to close what is open.
#pragma once

#include <cstdint>
#include <string>

#include "book/address_record.h"
#include "book/memo_record.h"
#include "platform/os/text_file.h"

namespace zor {

// The work buffers every job shares, with the sizes the whole system uses.
inline constexpr int line_buffer_size = 1024;
inline constexpr int record_buffer_size = address_record::kLength;
inline constexpr int memo_buffer_size = memo_record::kLength;
inline constexpr int text_buffer_size = 2560;

// A value of the settings text, and the three strings zorbat keeps from it.
inline constexpr int setting_size = 64;

inline constexpr const char* version_text = "Ver 2.50   By Q.Harubo";
inline constexpr const char* sort_work_file = "sortout.zor";
// zorsift's own work file in the current directory, deleted after its blocks are written.
inline constexpr const char* sift_work_file = "SORTWK.TMP";

struct RunState {
    std::int16_t mode = 0;
    bool integrity_install = false;
    std::string own_path;
    std::string program_directory;  // up to and including the last separator
    std::string file_name;          // the FILENAME argument
    char editor[setting_size] = {};
    char dbms[setting_size] = {};
    char temp[setting_size] = {};
    std::string address_base;  // dbms + "ADDRESS"
    std::string note_base;     // dbms + "ZORNOTE"

    platform::TextReader input;  // the input of the registration modes
    std::string sorted_file_name;

    char* line_buffer = nullptr;
    char* record_buffer = nullptr;
    char* memo_buffer = nullptr;
    char* text_buffer = nullptr;

    bool started = false;  // the start banner is out: the end sequence prints the end banner
};

RunState& run_state();

}  // namespace zor
