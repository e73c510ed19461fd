#include "zorlan/program.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "db/engine.h"
#include "db/scramble.h"
#include "integrity/check_program_file.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/environment.h"
#include "platform/os/signals.h"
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
#include "zorlan/run_settings.h"
#include "zorlan/user_groups.h"
#include "zorlan/working_buffers.h"

namespace zor {

namespace {

constexpr int kExitBreak = -1;
constexpr int kExitOneShot = -2;

// The shutdown of end_program, also for the break handler.  A signal may arrive while the
// program is inside the heap (every console write formats a string), so the handler neither
// frees the buffers nor formats a clear-screen: the process ends right after it, which
// gives the memory back, and the terminal session puts the real screen back.
void shut_down(bool in_break) {
    if (settings.address_database[0] != '\0') db_close(settings.address_database);
    if (settings.memo_database[0] != '\0') db_close(settings.memo_database);
    set_screen_mode(0);
    if (settings.input_method == kAutomatic) {
        fep_off_plain();
        fep_close();
    }
    if (in_break) return;
    free_working_buffers();
    // Text-mode state 0: nothing to undo.
    platform::out_printf("\033*");
}

void on_break(int) {
    shut_down(true);
}

// The own path less its last component ("" when it has none).
void set_program_directory(const std::string& own_path) {
    const std::string directory(platform::dos_name::directory_prefix(own_path));
    settings.program_directory_fits = set_name(settings.program_directory, directory.c_str());
}

// TMP, else TEMP, with a separator appended; ".\" when neither is set.
void set_work_directory() {
    std::optional<std::string> value = platform::environment().get("TMP");
    if (!value) value = platform::environment().get("TEMP");
    if (!value) {
        set_name(settings.work_directory, ".\\");
        return;
    }
    std::string directory = *value;
    if (directory.empty() || !platform::dos_name::is_separator(directory, directory.size() - 1)) {
        directory += '\\';
    }
    set_name(settings.work_directory, directory.c_str());
}

// EDITOR, else EDIT, else vi.
void set_editor_command() {
    std::optional<std::string> value = platform::environment().get("EDITOR");
    if (!value) value = platform::environment().get("EDIT");
    set_name(settings.editor_command, value ? value->c_str() : "vi");
}

void add_password(const char* word) {
    if (settings.password_count >= kPasswordSlots) return;
    char* slot = settings.active_passwords + kPasswordSlotBytes * settings.password_count++;
    const std::size_t n = std::min(std::strlen(word), static_cast<std::size_t>(kPasswordBytes));
    std::memcpy(slot + 1, word, n);
    scramble(slot + 1, kPasswordBytes);
}

void check_own_file(const std::string& own_path) {
    check_own_program(own_path.c_str(), kVersion, settings.integrity_install);
    platform::exit_program(kExitOneShot);
}

void read_arguments(int argument_count, char** arguments, const std::string& own_path) {
    for (int i = 1; i < argument_count; ++i) {
        const char* word = arguments[i];
        if (word[0] != '-' && word[0] != '/') {
            add_password(word);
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
                    settings.integrity_install = true;
                    break;
                case 'N':
                case 'n':
                    settings.monochrome = true;
                    break;
                case 'S':
                case 's':
                    settings.password_registration = true;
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
    std::string name = std::string(settings.data_directory) + base;
    return set_name(buffer, name.c_str());
}

void put_up_first_screen() {
    const ColourSet& c = colours();
    set_screen_mode(4);
    draw_frame(false);
    set_key_label(kKeyBarShift, 7, settings.input_mode == kRetype ? "書替" : "上書");
    set_key_label(kKeyBarShift, 8, settings.input_method == kManual ? "手動" : "自動");
    draw_title_and_labels(false, c.label);
    draw_key_bar(kKeyBarMainMenu, c.key_bar);
    blank_entry_forms(0);
    blank_prompt_line();
    draw_category_labels(1, 7);
    clear_message_line();
}

}  // namespace

void print_usage() {
    platform::out_printf("\n\n%s", "\033[33m");
    platform::out_printf("\tPOMERIT  (%s)\n\n", kVersion);
    platform::out_printf("\t[Usage..]  ZORLAN [-snu] [PASSWARD]\n\n");
    platform::out_printf("\t\t-s : パスワード登録機能有効\n");
    platform::out_printf("\t\t-n : モノクロ画面\n");
    platform::out_printf("\t\t-u : ウイルス感染チェック　あまり信用しないでね。..(^.^)\n");
    platform::out_printf("\t\tPASSWARD : 起動者パスワード\n");
    platform::out_printf("\n\n%s", "\033[m");
}

void probe_text_mode() {
    settings.text_mode_state = 0;
}

int start_program(int argument_count, char** arguments) {
    settings = RunSettings{};
    std::memset(settings.active_passwords, ' ', sizeof settings.active_passwords);
    reset_key_bar_labels();
    use_colour_set();
    // The scramble constant must be known before the passwords are scrambled.
    if (load_scramble_setting() != 0) {
        platform::err_printf("ZOR_SCRAMBLE: 0 から 255 までの数を指定して下さい。\n");
        platform::exit_program(kExitBreak);
    }
    const std::string own_path = platform::environment().own_path();
    read_arguments(argument_count, arguments, own_path);

    probe_text_mode();
    if (!allocate_working_buffers()) return 1;
    set_program_directory(own_path);
    set_work_directory();
    set_editor_command();
    std::memset(buffers.selection_condition, 0, kRecordBytes);
    std::memset(buffers.standing_selection, 0, kRecordBytes);
    settings.screen_saver[0] = '\0';

    if (load_environment_file(own_path.c_str()) != 0) platform::exit_program(kExitBreak);

    if (!database_name(settings.address_database, "ADDRESS") ||
        !database_name(settings.memo_database, "ZORNOTE")) {
        platform::err_printf("%s: データディレクトリの名前が長すぎます。\n",
                             settings.data_directory);
        return 1;
    }
    set_key_label(kKeyBarMainMenu, 9,
                  settings.frequently_used_all == kFrequentlyUsed ? "常用" : "全件");
    if (settings.monochrome) use_monochrome_set();

    if (load_user_groups() != 0) return 1;
    if (db_open(settings.address_database, true) < 0) return 1;
    if (db_open(settings.memo_database, true) < 0) return 1;

    put_up_first_screen();
    std::memset(buffers.current_entry, ' ', kRecordBytes);
    std::memset(buffers.following_entry, ' ', kRecordBytes);
    if (settings.input_method == kAutomatic) {
        fep_open();
        fep_set_default();
        fep_off();
    }
    search_entries(kSearchFirst, nullptr);
    return 0;
}

void end_program() {
    shut_down(false);
}

int zorlan_main(int argc, char** argv) {
    platform::install_break_handler(on_break);
    platform::start_terminal_session();
    std::vector<std::string> words = platform::sjis_arguments(argc, argv);
    std::vector<char*> arguments;
    for (std::string& w : words)
        arguments.push_back(w.data());
    arguments.push_back(nullptr);

    if (start_program(argc, arguments.data()) == 0) run_main_menu();
    end_program();
    platform::end_terminal_session();
    return 0;
}

}  // namespace zor
