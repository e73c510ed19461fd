#include "zorbat/driver.h"

#include <cstring>
#include <new>
#include <optional>

#include "db/scramble.h"
#include "integrity/check_program_file.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "zorbat/environment_file.h"
#include "zorbat/jobs.h"
#include "zorbat/modes.h"
#include "zorbat/run_state.h"
#include "zorbat/settings_text.h"
#include "zorbat/usage.h"

namespace zor {

namespace {

using platform::err_printf;
using platform::out_printf;

void on_break(int) {
    end_sequence();
    platform::console().flush();
}

// "-x" is an option group; so is "/x", but on this system "/" also starts an absolute path,
// so a word with a further separator is a file name.
bool is_option_group(const std::string& word) {
    if (word.empty()) return false;
    if (word[0] == '-') return true;
    return word[0] == '/' && !platform::dos_name::is_slash_path(word);
}

bool allocate_buffers(RunState& s) {
    s.line_buffer = new (std::nothrow) char[line_buffer_size];
    if (s.line_buffer == nullptr) return false;
    s.record_buffer = new (std::nothrow) char[record_buffer_size];
    if (s.record_buffer == nullptr) return false;
    s.memo_buffer = new (std::nothrow) char[memo_buffer_size];
    if (s.memo_buffer == nullptr) return false;
    s.text_buffer = new (std::nothrow) char[text_buffer_size];
    return s.text_buffer != nullptr;
}

void release_buffers(RunState& s) {
    for (char** buffer : {&s.line_buffer, &s.record_buffer, &s.memo_buffer, &s.text_buffer}) {
        delete[] * buffer;
        *buffer = nullptr;
    }
}

// zorsift takes a word that starts with "/" and an option letter for an option, and one that
// starts with "@" for a list of files.  An absolute path goes to it with a leading "\\",
// which the file layer reads as the same root; a name that starts with "@" goes from the
// current directory.
std::string as_sort_argument(const std::string& path) {
    std::string argument = path;
    if (!argument.empty() && argument[0] == '/') argument[0] = '\\';
    if (!argument.empty() && argument[0] == '@') argument.insert(0, ".\\");
    return argument;
}

void sort_csv_input(RunState& s) {
    // A work file left by an earlier run must not pass for this sort's output.
    platform::file_system().remove(sort_work_file);
    out_printf("\n%s\n", "CSV Input File Sort Start");
    platform::CommandRequest sort;
    sort.program = s.program_directory + "zorsift";
    sort.args = {"/S", "/V", as_sort_argument(s.file_name), sort_work_file};
    sort.output.kind = platform::Redirect::Kind::null;
    platform::processes().run_command(sort);
    out_printf("%s\n", "CSV Input File Sort End");
}

void dispatch(RunState& s) {
    switch (s.mode) {
        case mode_original:
            register_original();
            break;
        case mode_csv:
            register_csv();
            break;
        case mode_environment:
            convert_settings_text();
            break;
        default:
            break;  // refused before the start banner
    }
}

}  // namespace

namespace {
std::optional<RunState> state;
}  // namespace

RunState& run_state() {
    if (!state) state.emplace();
    return *state;
}

void end_sequence() {
    RunState& s = run_state();
    if (s.mode == mode_original || s.mode == mode_csv) s.input.close();
    if (s.mode == mode_csv && !s.sorted_file_name.empty()) {
        platform::CommandRequest erase;
        erase.program = "erase";
        erase.args = {s.sorted_file_name};
        platform::processes().run_command(erase);
        s.sorted_file_name.clear();
    }
    release_buffers(s);
    if (s.started) {
        s.started = false;
        out_printf("%s終  了\n", mode_title(s.mode));
    }
}

int zorbat_main(const std::vector<std::string>& words) {
    release_buffers(run_state());
    state.emplace();  // a fresh run state for every run (tests run several in one process)
    RunState& s = *state;
    platform::install_break_handler(on_break);

    s.own_path = platform::environment().own_path();
    s.program_directory = std::string(platform::dos_name::directory_prefix(s.own_path));

    bool file_name_given = false;
    for (const std::string& word : words) {
        if (!is_option_group(word)) {
            if (file_name_given) {
                err_printf("ファイル名は一つだけ指定して下さい。[%s]\n", word.c_str());
                return exit_failed;
            }
            s.file_name = word;
            file_name_given = true;
            continue;
        }
        for (std::size_t i = 1; i < word.size(); ++i) {
            char letter = word[i];
            std::int16_t mode = mode_of_letter(letter);
            if (mode >= 0) {
                s.mode = mode;
            } else if (letter == 'i' || letter == 'I') {
                s.integrity_install = true;
            } else if (letter == 'u' || letter == 'U') {
                check_own_program(s.own_path.c_str(), version_text, s.integrity_install);
                return exit_usage;
            } else {
                print_usage();
                return exit_usage;
            }
        }
    }

    if (load_scramble_setting() != 0) {
        std::string value = platform::environment().get(scramble_variable).value_or("");
        err_printf("%s=%s は使えません。0 から 255 の数を指定して下さい。\n", scramble_variable,
                   value.c_str());
        return exit_failed;
    }
    if (s.mode >= mode_reorganise && s.mode <= mode_macro) {
        std::string title = mode_title(s.mode);
        title.erase(title.find_last_not_of(' ') + 1);
        err_printf("「%s」は、この版ではまだ使えません。\n", title.c_str());
        return exit_failed;
    }
    // The end sequence erases the sort's output and zorsift deletes its own work file after
    // the blocks: neither may be the user's input.
    if (s.mode == mode_csv) {
        for (const char* work_file : {sort_work_file, sift_work_file}) {
            if (!platform::dos_name::names_equal(platform::dos_name::base_name(s.file_name),
                                                 work_file))
                continue;
            err_printf("%s は並べ替えの作業ファイル名です。別の名前にして下さい。[%s]\n", work_file,
                       s.file_name.c_str());
            return exit_failed;
        }
    }

    out_printf("%s", "\033*");
    out_printf("%s開  始\n", mode_title(s.mode));
    s.started = true;

    if (!allocate_buffers(s)) {
        release_buffers(s);
        s.started = false;
        return exit_failed;
    }

    read_startup_settings(s);
    s.address_base = std::string(s.dbms) + "ADDRESS";
    s.note_base = std::string(s.dbms) + "ZORNOTE";

    if (s.mode == mode_original || s.mode == mode_csv) {
        if (s.file_name.empty() || !platform::file_system().file_exists(s.file_name)) {
            err_printf("登録ファイルが存在しません。[%s]\n", s.file_name.c_str());
            release_buffers(s);
            s.started = false;
            return exit_failed;
        }
        if (s.mode == mode_csv) {
            s.sorted_file_name = sort_work_file;  // a break during the sort erases it
            sort_csv_input(s);
        } else {
            s.sorted_file_name = s.file_name;
        }
        if (!s.input.open(s.sorted_file_name)) {
            err_printf("%s File Open Error\n", s.sorted_file_name.c_str());
            s.sorted_file_name.clear();
            release_buffers(s);
            s.started = false;
            return exit_failed;
        }
    }
    dispatch(s);
    end_sequence();
    return exit_done;
}

}  // namespace zor
