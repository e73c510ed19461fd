#include "zorbat/interchange.h"

#include "db/book_lock.h"
#include "db/scramble.h"
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/foreign_text.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/driver.h"
#include "zorbat/rebuild/rebuild.h"
#include "zorbat/settings/settings_text.h"
#include "zorbat/usage.h"

namespace zorbat {

using namespace zor;

namespace {

using platform::err_printf;

struct Request {
    bool import = false;
    bool export_ = false;
    bool sync = false;
    SyncOptions sync_options;
    bool vcard = false;
    std::string export_file;
    ImportOptions options;
};

std::vector<std::string> split_columns(const std::string& list) {
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        columns.push_back(list.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return columns;
}

// --name VALUE or --name=VALUE; false (reported) when the value is missing.
bool option_value(const std::vector<std::string>& words, std::size_t& i, const std::string& name,
                  std::string& value) {
    const std::string& word = words[i];
    if (word.size() > name.size() && word[name.size()] == '=') {
        value = word.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= words.size()) {
        err_printf(kMsgOptionValue, name.c_str());
        return false;
    }
    value = words[++i];
    return true;
}

bool is_option(const std::string& word, const char* name) {
    const std::string n = name;
    return word == n || (word.size() > n.size() && word.starts_with(n) && word[n.size()] == '=');
}

// The command line into request; false (reported) when it cannot be taken.
bool parse(const std::vector<std::string>& words, Request& r) {
    std::string charset;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::string value;
        const bool job_given = r.import || r.export_ || r.sync;
        if (word == "--sync" && !job_given) {
            r.sync = true;
            if (i + 1 < words.size() && !words[i + 1].starts_with("--")) {
                r.sync_options.directory = words[++i];
            }
        } else if (is_option(word, "--vcard-version") && r.sync) {
            if (!option_value(words, i, "--vcard-version", value)) return false;
            if (value != "3.0" && value != "4.0") {
                err_printf(kMsgVcardVersion, value.c_str());
                return false;
            }
            r.sync_options.version = value;
        } else if (is_option(word, "--import") && !job_given) {
            if (!option_value(words, i, "--import", r.options.file)) return false;
            r.import = true;
        } else if (is_option(word, "--export") && !job_given) {
            if (!option_value(words, i, "--export", value)) return false;
            if (value != "vcard" && value != "csv") {
                err_printf(kMsgExportFormat, value.c_str());
                return false;
            }
            r.export_ = true;
            r.vcard = value == "vcard";
            if (i + 1 < words.size() && !words[i + 1].starts_with("--")) r.export_file = words[++i];
        } else if (word == "--replace") {
            r.options.replace = true;
        } else if (word == "--no-header") {
            r.options.header = false;
        } else if (is_option(word, "--columns")) {
            if (!option_value(words, i, "--columns", value)) return false;
            r.options.columns = split_columns(value);
        } else if (is_option(word, "--charset")) {
            if (!option_value(words, i, "--charset", charset)) return false;
        } else {
            err_printf(kMsgUnknownOption, word.c_str());
            return false;
        }
    }
    // Options of the import only make no sense for an export or a sync.
    if ((r.export_ || r.sync) && (r.options.replace || !r.options.header ||
                                  !r.options.columns.empty() || !charset.empty())) {
        err_printf(kMsgUnknownOption, r.options.replace            ? "--replace"
                                      : !r.options.header          ? "--no-header"
                                      : !r.options.columns.empty() ? "--columns"
                                                                   : "--charset");
        return false;
    }
    if (!charset.empty()) {
        r.options.codeset = platform::foreign_text::charset_named(charset);
        if (r.options.codeset.empty()) {
            err_printf(kMsgUnknownCharset, charset.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

// Before a job on the book: the settings text's data directory, the book lock for the
// import, a rebuild that an earlier run left unfinished, the scramble constant, and a key
// file that accounts for the record file's entries.
bool ready_for_book(bool writes) {
    RunState& run = run_state();
    if (load_scramble_setting() != 0) {
        std::string value = platform::environment().get(scramble_variable).value_or("");
        err_printf(kMsgScrambleSetting, scramble_variable, value.c_str());
        return false;
    }
    read_startup_settings();
    run.address_base = std::string(run.dbms) + "ADDRESS";
    run.note_base = std::string(run.dbms) + "ZORNOTE";
    if (writes) {
        std::string refusal;
        run.book_lock =
            lock_book(platform::file_system(), run.address_base.c_str(), kProgramName, refusal);
        if (run.book_lock < 0) {
            err_printf("%s", refusal.c_str());
            return false;
        }
    }
    // Neither job is a rebuild: an unfinished one refuses them both, and says how to end it.
    if (settle_interrupted_rebuild() != Pending::none) return false;
    if (!book_scramble_agrees(run.address_base.c_str())) return false;
    // A key file that cannot account for the records reads as an empty book: no job takes it
    // for one, an export included.
    return book_keys_present(run.address_base.c_str());
}

int interchange_main(const std::vector<std::string>& words) {
    RunState& run = run_state();
    Request request;
    if (!parse(words, request)) {
        platform::out_printf("%s", kUsageLongOptions);
        return kExitUsage;
    }
    platform::FileSystem& fs = platform::file_system();
    if (request.import && request.options.file != kStandardInputFile &&
        (request.options.file.empty() ||
         (!fs.file_exists(request.options.file) && !fs.directory_exists(request.options.file)))) {
        err_printf(kMsgNoInputFile, request.options.file.c_str());
        return kExitFailed;
    }
    int exit_code = kExitFailed;
    if (ready_for_book(request.import || request.sync)) {
        exit_code = request.sync     ? sync_entries(request.sync_options)
                    : request.import ? import_entries(request.options)
                                     : export_entries(request.vcard, request.export_file);
    }
    unlock_book(platform::file_system(), run.book_lock);
    run.book_lock = -1;
    return exit_code;
}

}  // namespace zorbat
