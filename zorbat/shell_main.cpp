#include "zorbat/shell_main.h"

#include <cstring>

#include "db/book_lock.h"
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/driver.h"
#include "zorbat/interchange.h"
#include "zorbat/shell/jobs.h"

namespace zorbat {

namespace {

using platform::err_printf;

enum class Job { none, query, show, add, remove, add_from };

struct Request {
    Job job = Job::none;
    const char* job_word = nullptr;
    std::string text;  // --query's text, the name of --show and --delete
    QueryFormat format = QueryFormat::mutt;
    bool format_given = false;
    EntryOptions fields;
    bool yes = false;
    // The first option of --add whose value held a character with no Shift-JIS form.
    const char* unconverted = nullptr;
};

struct JobWord {
    const char* word;
    Job job;
    bool takes_text;
};
const JobWord kJobWords[] = {
    {"--query", Job::query, true},        {"--show", Job::show, true},
    {"--add", Job::add, false},           {"--delete", Job::remove, true},
    {"--add-from", Job::add_from, false},
};

// The options of --add, each a field of the entry (or several, for those given again).
struct FieldWord {
    const char* word;
    std::optional<std::string> EntryOptions::*single;
    std::vector<std::string> EntryOptions::*repeated;
};
const FieldWord kFieldWords[] = {
    {"--name", &EntryOptions::name, nullptr},
    {"--tel", &EntryOptions::tel, nullptr},
    {"--fax", &EntryOptions::fax, nullptr},
    {"--postal", &EntryOptions::postal, nullptr},
    {"--address", &EntryOptions::address, nullptr},
    {"--address2", &EntryOptions::address2, nullptr},
    {"--reading", &EntryOptions::reading, nullptr},
    {"--mark", &EntryOptions::mark, nullptr},
    {"--group", &EntryOptions::group, nullptr},
    {"--note", nullptr, &EntryOptions::notes},
    {"--email", nullptr, &EntryOptions::emails},
};

// "--word" or "--word=value".
bool is_word(const std::string& word, const char* option, std::string* inline_value = nullptr) {
    const std::size_t n = std::strlen(option);
    if (word.compare(0, n, option) != 0) return false;
    if (word.size() == n) return true;
    if (word[n] != '=') return false;
    if (inline_value != nullptr) *inline_value = word.substr(n + 1);
    return inline_value != nullptr;
}

bool is_shell_option(const std::string& word) {
    std::string ignored;
    for (const JobWord& j : kJobWords) {
        if (is_word(word, j.word, &ignored)) return true;
    }
    for (const FieldWord& f : kFieldWords) {
        if (is_word(word, f.word, &ignored)) return true;
    }
    return is_word(word, "--format", &ignored) || word == "--yes";
}

// The value of the option at words[i]: after "=", else the next word.  optional: a missing
// value (the end of the line, or another option of these jobs next) is an empty one.
bool value_of(const std::vector<std::string>& words, std::size_t& i, const char* option,
              bool optional, std::string& value) {
    if (is_word(words[i], option, &value) && words[i].size() > std::strlen(option)) return true;
    if (i + 1 < words.size() && !(optional && is_shell_option(words[i + 1]))) {
        value = words[++i];
        return true;
    }
    value.clear();
    if (optional) return true;
    err_printf(kMsgOptionValue, option);
    return false;
}

bool parse(const std::vector<std::string>& words, Request& r) {
    bool fields_given = false;
    const char* field_word = nullptr;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::string value;
        const JobWord* job = nullptr;
        for (const JobWord& j : kJobWords) {
            if (is_word(word, j.word, &value)) job = &j;
        }
        if (job != nullptr) {
            if (r.job != Job::none) {
                err_printf(kMsgShellTwoJobs, r.job_word, job->word);
                return false;
            }
            r.job = job->job;
            r.job_word = job->word;
            if (!job->takes_text) {
                if (word != job->word) {
                    err_printf(kMsgUnknownOption, word.c_str());
                    return false;
                }
                continue;
            }
            // A query may be empty (mutt asks with what was typed, alot with nothing);
            // a name may not.
            if (!value_of(words, i, job->word, job->job == Job::query, r.text)) return false;
            if (job->job != Job::query && r.text.empty()) {
                err_printf(kMsgShellNoName, job->word);
                return false;
            }
            continue;
        }
        if (is_word(word, "--format", &value)) {
            if (!value_of(words, i, "--format", false, value)) return false;
            if (!query_format_named(value, r.format)) {
                err_printf(kMsgQueryFormat, value.c_str());
                return false;
            }
            r.format_given = true;
            continue;
        }
        if (word == "--yes") {
            r.yes = true;
            continue;
        }
        const FieldWord* field = nullptr;
        for (const FieldWord& f : kFieldWords) {
            if (is_word(word, f.word, &value)) field = &f;
        }
        if (field == nullptr) {
            err_printf(kMsgUnknownOption, word.c_str());
            return false;
        }
        if (!value_of(words, i, field->word, false, value)) return false;
        // Its bytes came as they were: the entry would hold them as other characters.
        if (r.unconverted == nullptr && !platform::argument_converted(i)) {
            r.unconverted = field->word;
        }
        if (field->single != nullptr) {
            r.fields.*(field->single) = value;
        } else {
            (r.fields.*(field->repeated)).push_back(value);
        }
        fields_given = true;
        if (field_word == nullptr) field_word = field->word;
    }
    // An option that belongs to another job than the one asked for.
    const char* misplaced = r.format_given && r.job != Job::query ? "--format"
                            : r.yes && r.job != Job::remove       ? "--yes"
                            : fields_given && r.job != Job::add   ? field_word
                                                                  : nullptr;
    if (misplaced != nullptr) {
        err_printf(kMsgUnknownOption, misplaced);
        return false;
    }
    for (const std::optional<std::string>* code : {&r.fields.mark, &r.fields.group}) {
        if (*code && code->value().size() != 1) {
            err_printf(kMsgAddOneByte, code == &r.fields.mark ? "--mark" : "--group",
                       code->value().c_str());
            return false;
        }
    }
    return true;
}

int exit_code_of(int result) {
    return result == kShellDone ? kExitDone : result == kShellNothing ? kExitNothing : kExitFailed;
}

}  // namespace

int shell_main(const std::vector<std::string>& words) {
    RunState& run = run_state();
    Request request;
    if (!parse(words, request) || request.job == Job::none) {
        platform::out_printf("%s", kUsageLongOptions);
        return kExitUsage;
    }
    if (request.job == Job::add && request.unconverted != nullptr) {
        platform::err_printf(kMsgAddNoSjisForm, request.unconverted);
        return kExitNothing;
    }
    const bool writes =
        request.job == Job::add || request.job == Job::remove || request.job == Job::add_from;
    int result = kShellFailed;
    if (ready_for_book(writes)) {
        ShellBook book(run.address_base, run.dbms, user_group_of_run());
        switch (request.job) {
            case Job::query:
                result = book.open(false) ? query_entries(book, request.text, request.format)
                                          : kShellFailed;
                break;
            case Job::show:
                result = book.open(false) ? show_entry(book, request.text) : kShellFailed;
                break;
            case Job::add:
                result = add_entry(book, request.fields);
                break;
            case Job::remove:
                result = delete_entry(book, request.text, request.yes);
                break;
            case Job::add_from:
                result = add_sender(book);
                break;
            case Job::none:
                break;
        }
    }
    // mutt shows the first line of a query that failed, and nothing of standard error.
    if (request.job == Job::query && request.format == QueryFormat::mutt &&
        result == kShellFailed) {
        platform::out_printf("%s", kMsgQueryFailed);
    }
    zor::unlock_book(platform::file_system(), run.book_lock);
    run.book_lock = -1;
    return exit_code_of(result);
}

}  // namespace zorbat
