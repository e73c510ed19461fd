// The run settings of the address book: switches, directories, the editor command, the
// idle time, the active passwords.  They live in the run state (zorlan/run_state.h).
#pragma once

#include <cstdint>

#include "book/password_table.h"

namespace zorlan {

constexpr int kNameBytes = 64;  // every directory, program and database name

// Active password slots have the form of a password-table entry: byte 0 the group code the
// password unlocks (a space when none), bytes 1-15 the password, padded and scrambled.
constexpr int kPasswordSlots = 24;
constexpr int kPasswordSlotBytes = zor::password_table::kEntryBytes;
constexpr int kPasswordBytes = zor::password_table::kPasswordBytes;
constexpr int kMatchedSlots = zor::password_table::kEntries;  // only these meet the table

constexpr std::int16_t kFrequentlyUsed = 0, kAllEntries = 1;  // 常用 / 全件
constexpr std::int16_t kRetype = 0, kOverwrite = 1;           // 書替 / 上書
constexpr std::int16_t kManual = 0, kAutomatic = 1;           // 手動 / 自動

struct RunSettings {
    bool password_registration = false;  // -s
    bool monochrome = false;             // -n
    bool integrity_install = false;      // -i
    char active_passwords[kPasswordSlots * kPasswordSlotBytes] = {};
    int password_count = 0;
    char program_directory[kNameBytes] = {};
    bool program_directory_fits = true;  // the own directory fitted its 64 bytes
    // Where the user's own files are (ZORLAN.SYS, ADDRESS.DEF, ZORLAN.MAC): the program
    // directory, or the user's settings directory when the program directory is not
    // writable (platform/os/user_directories.h).
    char files_directory[kNameBytes] = {};
    char work_directory[kNameBytes] = {};
    char editor_command[kNameBytes] = {};
    char data_directory[kNameBytes] = {};
    char screen_saver[kNameBytes] = {};
    std::int32_t idle_time = 300;
    std::int16_t frequently_used_all = kFrequentlyUsed;
    std::int16_t input_mode = kOverwrite;
    std::int16_t input_method = kManual;
    bool environment_loaded = false;  // the standing selection is in force
    int text_mode_state = 0;
    char address_database[kNameBytes] = {};
    char memo_database[kNameBytes] = {};
};

// Copies a NUL-terminated text into a name buffer of kNameBytes; false (and the buffer
// left empty) when it does not fit.
bool set_name(char* buffer, const char* text);

}  // namespace zorlan
