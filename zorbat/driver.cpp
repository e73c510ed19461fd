#include "zorbat/driver.h"

#include <cstring>
#include <new>

#include "book/address_record.h"
#include "db/book_lock.h"
#include "db/lost_key_file.h"
#include "db/scramble.h"
#include "db/scramble_check.h"
#include "integrity/check_program_file.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/os/user_directories.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/modes.h"
#include "zorbat/base/run_state.h"
#include "zorbat/command_line.h"
#include "zorbat/interchange.h"
#include "zorbat/macro/jobs.h"
#include "zorbat/printing.h"
#include "zorbat/rebuild/jobs.h"
#include "zorbat/rebuild/rebuild.h"
#include "zorbat/registration/input_encoding.h"
#include "zorbat/registration/jobs.h"
#include "zorbat/settings/environment_file.h"
#include "zorbat/settings/new_book.h"
#include "zorbat/settings/settings_text.h"
#include "zorbat/shell_main.h"
#include "zorbat/usage.h"

namespace zorbat {

using namespace zor;

namespace {

using platform::err_printf;
using platform::out_printf;

void on_break(int) {
    end_sequence();
    platform::console().flush();
    // The lock goes with the process; its words go now.
    clear_book_holder(platform::file_system(), run_state().book_lock);
}

bool allocate_buffers() {
    RunState& run = run_state();
    run.line_buffer = new (std::nothrow) char[kLineBufferSize];
    if (run.line_buffer == nullptr) return false;
    run.record_buffer = new (std::nothrow) char[kRecordBufferSize];
    if (run.record_buffer == nullptr) return false;
    run.memo_buffer = new (std::nothrow) char[kMemoBufferSize];
    if (run.memo_buffer == nullptr) return false;
    run.text_buffer = new (std::nothrow) char[kTextBufferSize];
    return run.text_buffer != nullptr;
}

void release_buffers() {
    RunState& run = run_state();
    for (char** buffer :
         {&run.line_buffer, &run.record_buffer, &run.memo_buffer, &run.text_buffer}) {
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

void sort_csv_input() {
    RunState& run = run_state();
    // A work file left by an earlier run must not pass for this sort's output.
    platform::file_system().remove(kSortWorkFile);
    out_printf("%s", kMsgSortStart);
    platform::CommandRequest sort;
    sort.program = run.program_directory + "zorsift";
    sort.args = {"/S", "/V", as_sort_argument(run.file_name), kSortWorkFile};
    sort.output.kind = platform::Redirect::Kind::null;
    sort.private_files = true;  // its output and its work file hold the whole address data
    platform::processes().run_command(sort);
    out_printf("%s", kMsgSortEnd);
}

// The input of a registration, once the book is ready for it: its key file there, the input
// in Shift-JIS (UTF-8 would be stored as garbage), sorted by zorsift for CSV, and open.
// False (reported) when it is not.
bool open_registration_input() {
    RunState& run = run_state();
    if (!book_keys_present(run.address_base.c_str())) return false;
    if (check_input_encoding(run.file_name) != 0) return false;
    if (run.mode == kModeCsv) {
        run.sorted_file_name = kSortWorkFile;  // a break during the sort erases it
        sort_csv_input();
    } else {
        run.sorted_file_name = run.file_name;
    }
    if (!run.input.open(run.sorted_file_name)) {
        err_printf(kMsgInputOpen, run.sorted_file_name.c_str());
        run.sorted_file_name.clear();
        return false;
    }
    return true;
}

// A start that ends before its job: no end banner, nothing kept.
int stop_before_job() {
    RunState& run = run_state();
    release_buffers();
    run.started = false;
    unlock_book(platform::file_system(), run.book_lock);
    run.book_lock = -1;
    return kExitFailed;
}

// The jobs of the modes.  Each gives the exit code of the run: a job's outcome is its own
// messages, except that a settings conversion that wrote no environment file must not pass
// for one that did (a script that goes on to start zorlan would find none), nor a rebuild
// that left the book as it was for one that rebuilt it.
// A registration that stored nothing into a damaged book must not pass for one that stored
// its entries.
int original_job() {
    return register_original() < 0 ? kExitFailed : kExitDone;
}

int csv_job() {
    return register_csv() < 0 ? kExitFailed : kExitDone;
}

int reorganise_job() {
    return reorganise_database() < 0 ? kExitFailed : kExitDone;
}

int check_job() {
    check_database();
    return kExitDone;
}

int recover_job() {
    // A check that could not be made (a key file missing, or without a key block, among
    // them) calls for the forced recovery, which needs the record file only.
    std::int16_t found = check_database();
    if (found < 0) {
        out_printf("%s", kMsgUseForcedRecovery);
        return kExitFailed;
    }
    if (found > 0 && recover_database() < 0) return kExitFailed;
    return kExitDone;
}

int force_recover_job() {
    return recover_database() < 0 ? kExitFailed : kExitDone;
}

int macro_job() {
    write_macro_output();
    return kExitDone;
}

int environment_job() {
    return convert_settings_text() != 0 ? kExitFailed : kExitDone;
}

struct ModeJob {
    std::int16_t mode;
    int (*run)();
};

// The job of each mode (modes.h), once the driver has made the book ready for it.
const ModeJob kModeJobs[] = {
    {kModeOriginal, original_job},     {kModeCsv, csv_job},
    {kModeReorganise, reorganise_job}, {kModeCheck, check_job},
    {kModeRecover, recover_job},       {kModeForceRecover, force_recover_job},
    {kModeMacro, macro_job},           {kModeEnvironment, environment_job},
};

int dispatch() {
    const std::int16_t mode = run_state().mode;
    for (const ModeJob& job : kModeJobs) {
        if (job.mode == mode) return job.run();
    }
    return kExitDone;  // refused before the start banner
}

// What a word of the command line answers on its own, before any job: the long options
// every program of this system answers.  The first such word decides.
struct Answer {
    const char* word;
    int (*run)();
};

int help_answer() {
    print_usage();
    out_printf("%s", kUsageLongOptions);
    return kExitDone;
}

int version_answer() {
    out_printf(kMsgVersion, kVersionText);
    return kExitDone;
}

int new_book_answer() {
    if (load_scramble_setting() != 0) return kExitFailed;
    return make_new_book() == 0 ? kExitDone : kExitFailed;
}

const Answer kAnswers[] = {
    {"--help", help_answer},
    {"--version", version_answer},
    {"--new-book", new_book_answer},
};

// The jobs beside the modes, reached by long options only, so that no option letter
// changes: a job runs when a word names its option ("--name" or "--name=value"), and then
// has the whole command line to itself.  The first in the table that is asked for runs.
// A new one is a line here and its function of the whole run.
struct LongJob {
    const char* option;
    int (*run)(const std::vector<std::string>& words);
};

const LongJob kLongJobs[] = {
    {"--import", interchange_main}, {"--export", interchange_main}, {"--postcards", printing_main},
    {"--labels", printing_main},    {"--query", shell_main},        {"--show", shell_main},
    {"--add", shell_main},          {"--delete", shell_main},       {"--add-from", shell_main},
    {"--sync", interchange_main},
};

bool names_option(const std::string& word, const char* option) {
    const std::size_t n = std::strlen(option);
    return word.compare(0, n, option) == 0 && (word.size() == n || word[n] == '=');
}

// The job of the run's mode with the book made ready for it: the banner, the work buffers,
// the settings, the lock, an unfinished rebuild, the scramble constant, the registration
// input; then everything closed again.
int run_mode_job() {
    RunState& run = run_state();
    if (load_scramble_setting() != 0) {
        std::string value = platform::environment().get(scramble_variable).value_or("");
        err_printf(kMsgScrambleSetting, scramble_variable, value.c_str());
        return kExitFailed;
    }
    // The end sequence erases the sort's output and zorsift deletes its own work file after
    // the blocks: neither may be the user's input.
    if (run.mode == kModeCsv) {
        for (const char* work_file : {kSortWorkFile, kSiftWorkFile}) {
            if (!platform::dos_name::names_equal(platform::dos_name::base_name(run.file_name),
                                                 work_file))
                continue;
            err_printf(kMsgWorkFileName, work_file, run.file_name.c_str());
            return kExitFailed;
        }
    }

    out_printf("%s", kMsgClearScreen);
    out_printf(kMsgStartBanner, mode_title(run.mode));
    run.started = true;

    if (!allocate_buffers()) return stop_before_job();

    read_startup_settings();
    run.address_base = std::string(run.dbms) + "ADDRESS";
    run.note_base = std::string(run.dbms) + "ZORNOTE";

    const bool registration = run.mode == kModeOriginal || run.mode == kModeCsv;
    if (registration &&
        (run.file_name.empty() || !platform::file_system().file_exists(run.file_name))) {
        err_printf(kMsgNoInputFile, run.file_name.c_str());
        return stop_before_job();
    }
    // One writer at a time: a job that writes the book starts only once the lock is ours,
    // before the CSV sort, so that a refusal comes at once.
    if (mode_writes_book(run.mode)) {
        std::string refusal;
        run.book_lock =
            lock_book(platform::file_system(), run.address_base.c_str(), kProgramName, refusal);
        if (run.book_lock < 0) {
            err_printf("%s", refusal.c_str());
            return stop_before_job();
        }
    }
    // A rebuild that an earlier run left unfinished comes before any job on the book.
    if (run.mode != kModeEnvironment) {
        switch (settle_interrupted_rebuild()) {
            case Pending::refused:
                return stop_before_job();
            case Pending::completed:
                end_sequence();
                unlock_book(platform::file_system(), run.book_lock);
                run.book_lock = -1;
                return kExitDone;
            case Pending::none:
            case Pending::restarted:
                break;
        }
    }
    // A book written with another scramble constant would be read and stored as garbage.
    if (run.mode != kModeEnvironment && !book_scramble_agrees(run.address_base.c_str())) {
        return stop_before_job();
    }
    if (registration && !open_registration_input()) return stop_before_job();
    const int exit_code = dispatch();
    end_sequence();
    unlock_book(platform::file_system(), run.book_lock);
    run.book_lock = -1;
    return exit_code;
}

// The DOS-style modes: the options read into the run state, then the mode's job.
int mode_main(const std::vector<std::string>& words) {
    RunState& run = run_state();
    const CommandLine line = parse_command_line(words);
    switch (line.stop) {
        case CommandLine::Stop::second_file:
            err_printf(kMsgOneFileName, line.extra_file.c_str());
            return kExitFailed;
        case CommandLine::Stop::integrity_check:
            check_own_program(run.own_path.c_str(), kVersionText, line.integrity_install);
            return kExitUsage;
        case CommandLine::Stop::usage:
            print_usage();
            return kExitUsage;
        case CommandLine::Stop::none:
            break;
    }
    run.mode = line.mode;
    run.integrity_install = line.integrity_install;
    run.file_name = line.file_name;
    return run_mode_job();
}

}  // namespace

bool book_scramble_agrees(const char* address_base) {
    const ScrambleCheck check = check_book_scramble(platform::file_system(), address_base);
    if (check.agrees) return true;
    const unsigned book = check.book_constant;
    err_printf(scramble_mismatch_message, address_base, book, unsigned{scramble_constant()}, book);
    return false;
}

bool book_keys_present(const char* address_base) {
    if (!key_file_lost(platform::file_system(), address_base, address_record::kLength)) return true;
    err_printf(kMsgKeyFileLost, address_base);
    return false;
}

void end_sequence() {
    RunState& run = run_state();
    // A break during the CSV sort: zorsift must end before its files are erased, or it
    // would go on to leave a complete sorted copy of the data behind.  Its own work file
    // is then a partial copy and goes too.
    bool sort_stopped = platform::stop_running_child() && run.mode == kModeCsv;
    if (run.mode == kModeOriginal || run.mode == kModeCsv) run.input.close();
    if (run.mode == kModeMacro) run.macro_output.close();  // what was written stays
    if (run.mode == kModeCsv && !run.sorted_file_name.empty()) {
        platform::CommandRequest erase;
        erase.program = "erase";
        erase.args = {run.sorted_file_name};
        if (sort_stopped) erase.args.push_back(kSiftWorkFile);
        platform::processes().run_command(erase);
        run.sorted_file_name.clear();
    }
    release_buffers();
    // A broken-off export leaves no file: it would hold part of the book in the clear.
    if (!run.partial_export.empty()) {
        platform::file_system().remove(run.partial_export);
        run.partial_export.clear();
    }
    if (!run.rebuild_break_note.empty()) {
        out_printf("%s", run.rebuild_break_note.c_str());
        run.rebuild_break_note.clear();
    }
    if (run.started) {
        run.started = false;
        out_printf(kMsgEndBanner, mode_title(run.mode));
    }
}

int zorbat_main(const std::vector<std::string>& words) {
    release_buffers();
    reset_run();  // a fresh run state for every run (tests run several in one process)
    RunState& run = run_state();
    platform::install_break_handler(on_break);

    run.own_path = platform::environment().own_path();
    run.program_directory = std::string(platform::dos_name::directory_prefix(run.own_path));
    run.files_directory = platform::own_files_directory(run.program_directory);

    for (const std::string& word : words) {
        for (const Answer& answer : kAnswers) {
            if (word == answer.word) return answer.run();
        }
    }
    for (const LongJob& job : kLongJobs) {
        for (const std::string& word : words) {
            if (names_option(word, job.option)) return job.run(words);
        }
    }
    return mode_main(words);
}

}  // namespace zorbat
