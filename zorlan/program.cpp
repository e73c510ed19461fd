#include "zorlan/program.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/address_record.h"
#include "book/memo_record.h"
#include "db/book_lock.h"
#include "db/engine.h"
#include "db/key_file.h"
#include "db/lost_key_file.h"
#include "db/rebuild_marker.h"
#include "db/scramble.h"
#include "db/scramble_check.h"
#include "integrity/check_program_file.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "platform/os/secrets.h"
#include "platform/os/signals.h"
#include "platform/os/user_directories.h"
#include "platform/pc98/keyboard.h"
#include "platform/terminal/terminal_session.h"
#include "screen/colours.h"
#include "screen/fep.h"
#include "screen/frame.h"
#include "screen/geometry.h"
#include "screen/key_bar.h"
#include "screen/main_screen.h"
#include "zorlan/browse.h"
#include "zorlan/environment_file.h"
#include "zorlan/main_menu.h"
#include "zorlan/messages.h"
#include "zorlan/run_failure.h"
#include "zorlan/run_state.h"
#include "zorlan/user_groups.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr int kExitBreak = -1;
constexpr int kExitOneShot = -2;

// The shutdown of end_program, also for the break handler.  A signal may arrive while the
// program is inside the heap (every console write formats a string), so the handler neither
// frees the buffers nor formats a clear-screen: the process ends right after it, which
// gives the memory back, and the terminal session puts the real screen back.
void shut_down(bool in_break) {
    RunState& run = run_state();
    const char* address = run.settings.address_database;
    const char* memo = run.settings.memo_database;
    // A damaged book is named when the program has ended, with the way to mend it.
    if (!in_break) note_damage_seen();
    if (address[0] != '\0') db_close(address);
    if (memo[0] != '\0') db_close(memo);
    set_screen_mode(0);
    if (run.settings.input_method == kAutomatic) {
        fep_off_plain();
        fep_close();
    }
    // A break ends the process, and the lock with it; its words go now.
    if (in_break) {
        clear_book_holder(platform::file_system(), run.book_lock);
        return;
    }
    unlock_book(platform::file_system(), run.book_lock);
    run.book_lock = -1;
    free_working_buffers();
    // Text-mode state 0: nothing to undo.
    platform::out_printf("%s", kMsgClearScreen);
}

void on_break(int) {
    shut_down(true);
}

// The own path less its last component ("" when it has none).
void set_program_directory(const std::string& own_path) {
    RunState& run = run_state();
    const std::string directory(platform::dos_name::directory_prefix(own_path));
    run.settings.program_directory_fits =
        set_name(run.settings.program_directory, directory.c_str());
    const std::string files = platform::own_files_directory(directory);
    run.settings.program_directory_fits = set_name(run.settings.files_directory, files.c_str()) &&
                                          run.settings.program_directory_fits;
}

// TMP, else TEMP, with a separator appended; ".\" when neither is set.
void set_work_directory() {
    RunState& run = run_state();
    std::optional<std::string> value = platform::environment().get("TMP");
    if (!value) value = platform::environment().get("TEMP");
    if (!value) {
        set_name(run.settings.work_directory, ".\\");
        return;
    }
    std::string directory = *value;
    if (directory.empty() || !platform::dos_name::is_separator(directory, directory.size() - 1)) {
        directory += '\\';
    }
    set_name(run.settings.work_directory, directory.c_str());
}

// EDITOR, else EDIT, else vi.
void set_editor_command() {
    RunState& run = run_state();
    std::optional<std::string> value = platform::environment().get("EDITOR");
    if (!value) value = platform::environment().get("EDIT");
    set_name(run.settings.editor_command, value ? value->c_str() : "vi");
}

void add_password(const char* word) {
    RunState& run = run_state();
    if (run.settings.password_count >= kPasswordSlots) return;
    char* slot = run.settings.active_passwords + kPasswordSlotBytes * run.settings.password_count++;
    store_password(slot + password_table::kEntryPassword.offset, word, std::strlen(word));
}

// The password of a run started without one on its command line: ZORLAN_PASSWORD, which
// no process list shows.  Child programs never get the variable, used or not.
void take_password_variable() {
    RunState& run = run_state();
    char stored[password_table::kPasswordBytes];
    if (!zor::take_password_variable(stored)) return;
    if (run.settings.password_count == 0) {
        char* slot = run.settings.active_passwords;
        std::memcpy(slot + password_table::kEntryPassword.offset, stored, sizeof stored);
        run.settings.password_count = 1;
    }
    platform::wipe(stored, sizeof stored);
}

void check_own_file(const std::string& own_path) {
    RunState& run = run_state();
    check_own_program(own_path.c_str(), kVersion, run.settings.integrity_install);
    platform::exit_program(kExitOneShot);
}

void read_arguments(int argument_count, char** arguments, const std::string& own_path) {
    RunState& run = run_state();
    for (int i = 1; i < argument_count; ++i) {
        const char* word = arguments[i];
        if (word[0] != '-' && word[0] != '/') {
            add_password(word);
            // Every user of the machine can read the command line of a running program.
            platform::erase_argument(i);
            continue;
        }
        for (const char* letter = word + 1; *letter != '\0'; ++letter) {
            switch (*letter) {
                case '?':
                case 'H':
                case 'h':
                    print_usage();
                    platform::exit_program(kExitOneShot);
                case 'I':
                case 'i':
                    run.settings.integrity_install = true;
                    break;
                case 'N':
                case 'n':
                    run.settings.monochrome = true;
                    break;
                case 'S':
                case 's':
                    run.settings.password_registration = true;
                    set_key_label(kKeyBarShift, 3, "Pass");
                    break;
                case 'U':
                case 'u':
                    check_own_file(own_path);
                    break;
                default:
                    break;
            }
        }
    }
}

// The data directory + base, no separator inserted; false when it does not fit.
bool database_name(char* buffer, const char* base) {
    RunState& run = run_state();
    std::string name = std::string(run.settings.data_directory) + base;
    return set_name(buffer, name.c_str());
}

// The directory that the database names lead into (the data directory, or the current
// one when it is empty).
bool data_directory_exists() {
    RunState& run = run_state();
    const std::string directory(
        platform::dos_name::directory_prefix(run.settings.address_database));
    return directory.empty() || platform::file_system().directory_exists(directory);
}

// A rebuild that zorbat left unfinished: the book's files may be one old, one new, so nothing
// of it is read (not even the password table) until zorbat has completed the rebuild.
bool refuse_unfinished_rebuild() {
    RunState& run = run_state();
    rebuild_marker::Marker pending =
        rebuild_marker::read(platform::file_system(), run.settings.address_database);
    switch (pending.state) {
        case rebuild_marker::State::none:
            return false;
        case rebuild_marker::State::unreadable:
            note_refusal(kMsgRebuildMarkerUnreadable, pending.path.c_str());
            return true;
        case rebuild_marker::State::building:
        case rebuild_marker::State::installing:
            break;
    }
    note_refusal(kMsgRebuildPending, run.settings.address_database,
                 pending.job == "-s" ? kJobReorganisation : kJobRecovery, pending.job.c_str());
    return true;
}

void put_up_first_screen() {
    RunState& run = run_state();
    set_screen_mode(4);
    set_key_label(kKeyBarShift, 7, run.settings.input_mode == kRetype ? "書替" : "上書");
    set_key_label(kKeyBarShift, 8, run.settings.input_method == kManual ? "手動" : "自動");
    draw_main_screen(false);
}

}  // namespace

void print_usage() {
    platform::out_printf(kUsage, kVersion);
}

void probe_text_mode() {
    RunState& run = run_state();
    run.settings.text_mode_state = 0;
}

int start_program(int argument_count, char** arguments) {
    RunState& run = run_state();
    run.settings = RunSettings{};
    std::memset(run.settings.active_passwords, ' ', sizeof run.settings.active_passwords);
    reset_key_bar_labels();
    use_colour_set();
    // The scramble constant must be known before the passwords are scrambled.
    if (load_scramble_setting() != 0) {
        platform::err_printf("%s", kMsgScrambleSetting);
        platform::exit_program(kExitBreak);
    }
    const std::string own_path = platform::environment().own_path();
    read_arguments(argument_count, arguments, own_path);
    take_password_variable();

    probe_text_mode();
    if (!allocate_working_buffers()) return 1;
    set_program_directory(own_path);
    set_work_directory();
    set_editor_command();
    std::memset(run.buffers.selection_condition, 0, kRecordBytes);
    std::memset(run.buffers.standing_selection, 0, kRecordBytes);
    run.settings.screen_saver[0] = '\0';

    if (load_environment_file(own_path.c_str()) != 0) platform::exit_program(kExitBreak);

    if (!database_name(run.settings.address_database, "ADDRESS") ||
        !database_name(run.settings.memo_database, "ZORNOTE")) {
        note_refusal(kMsgDataDirectoryTooLong, run.settings.data_directory);
        return 1;
    }
    set_key_label(kKeyBarMainMenu, 9,
                  run.settings.frequently_used_all == kFrequentlyUsed ? "常用" : "全件");
    // A terminal without colour gets the monochrome set, as with -n.
    if (!platform::terminal_shows_colour()) run.settings.monochrome = true;
    if (run.settings.monochrome) use_monochrome_set();

    // The lock file would be missing too, but the user is to hear of the directory.
    if (!data_directory_exists()) {
        note_missing_data_directory(run.settings.data_directory);
        return 1;
    }
    // One writer at a time: nothing of the book is read before the lock is ours.
    std::string refusal;
    run.book_lock =
        lock_book(platform::file_system(), run.settings.address_database, kProgramName, refusal);
    if (run.book_lock < 0) {
        note_refusal("%s", refusal.c_str());
        return -1;
    }
    if (refuse_unfinished_rebuild()) return -1;
    // A book written with another scramble constant would show, and be stored back, as
    // garbage.
    const ScrambleCheck scramble_check =
        check_book_scramble(platform::file_system(), run.settings.address_database);
    if (!scramble_check.agrees) {
        const unsigned book = scramble_check.book_constant;
        note_refusal(scramble_mismatch_message, run.settings.address_database, book,
                     unsigned{scramble_constant()}, book);
        return -1;
    }
    if (load_user_groups() != 0) {
        note_open_failure((std::string(run.settings.address_database) + ".REC").c_str());
        return 1;
    }
    // db_open would make a lost key file anew, or read one without key blocks as an empty
    // book, and the next store overwrite an entry.
    const std::pair<const char*, int> books[] = {
        {run.settings.address_database, address_record::kLength},
        {run.settings.memo_database, memo_record::kLength}};
    for (const auto& [base, length] : books) {
        if (key_file_lost(platform::file_system(), base, length)) {
            note_key_file_lost(base);
            return 1;
        }
    }
    for (const auto& [base, length] : books) {
        if (note_database_result(db_open(platform::file_system(), base, true), base) < 0) return 1;
    }
    // A record file cut short holds no record for the entries beyond its end: it is named
    // now, not once the book has been shown as if those entries were there.  (A damaged key
    // file is read as far as its links allow, and named where the reading meets it.)
    for (const auto& [base, length] : books) {
        const std::int16_t checked = db_check(base, length);
        if (checked < 0 && checked != db_key_file_damaged) {
            note_database_result(checked, base);
            return 1;
        }
    }
    // The main menu waits for keys: from a pipe or a file it would wait for ever.
    if (!platform::keyboard().attached()) {
        note_refusal("%s", kMsgNoTerminal);
        return -1;
    }

    put_up_first_screen();
    std::memset(run.buffers.current_entry, ' ', kRecordBytes);
    std::memset(run.buffers.following_entry, ' ', kRecordBytes);
    if (run.settings.input_method == kAutomatic) {
        fep_open();
        fep_set_default();
        fep_off();
    }
    // A book that cannot be read from its first entry on is not shown as an empty one.
    if (search_entries(kSearchFirst, nullptr) < 0) return 1;
    return 0;
}

void end_program() {
    shut_down(false);
}

int zorlan_main(std::vector<std::string> arguments) {
    // The long options every program of this system answers, before the screen is taken.
    for (const std::string& word : arguments) {
        if (word == "--help") {
            print_usage();
            return 0;
        }
        if (word == "--version") {
            platform::out_printf(kMsgVersion, kVersion);
            return 0;
        }
    }
    platform::install_break_handler(on_break);
    // A break in the editor or the screen saver ends that program and comes back to the book.
    platform::set_child_break(platform::ChildBreak::child_only);
    platform::start_terminal_session();
    // start_program reads a C command line, the program name first.
    std::vector<std::string> words = {"zorlan"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    const int started = start_program(static_cast<int>(words.size()), argv.data());
    // The passwords are in the active password slots now, scrambled; no copy of the
    // command line stays in memory in clear.
    for (std::string& w : arguments)
        platform::wipe(w);
    for (std::string& w : words)
        platform::wipe(w);
    const int menu = started == 0 ? run_main_menu() : 0;
    end_program();
    platform::end_terminal_session();
    return end_of_run(started, menu);
}

}  // namespace zorlan
