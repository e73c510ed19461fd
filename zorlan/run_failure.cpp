#include "zorlan/run_failure.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "db/engine.h"
#include "db/sync.h"
#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "zorlan/messages.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr int kExitFailed = -1;

std::string vformatted(const char* format, va_list args) {
    char buffer[1024];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return {};
    return std::string(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
}

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformatted(format, args);
    va_end(args);
    return text;
}

void note(std::string line) {
    RunState& run = run_state();
    if (run.failure.line.empty()) run.failure.line = std::move(line);
}

bool is_address_book(const char* base) {
    return std::strcmp(base, run_state().settings.address_database) == 0;
}

const char* repair_advice(const char* base) {
    return is_address_book(base) ? kAdviceCheckAndRecover : kAdviceMemoBook;
}

// Why the last read or write of the file layer failed, in words ("" when it gives no cause).
std::string cause_of_last_error() {
    const int cause = platform::file_system().last_error();
    switch (cause) {
        case platform::file_error::kNone:
            return {};
        case platform::file_error::kNoSpace:
            return kCauseNoSpace;
        case platform::file_error::kAccess:
            return kCauseAccess;
        case platform::file_error::kIo:
            return kCauseIo;
        default:
            return formatted(kCauseOther, cause);
    }
}

bool is_key_file_result(std::int16_t result) {
    return result == db_key_open_failed || result == db_key_missing ||
           result == db_key_read_failed || result == db_key_write_failed ||
           result == db_key_file_damaged;
}

bool is_open_result(std::int16_t result) {
    return result == db_key_open_failed || result == db_key_missing ||
           result == db_record_open_failed || result == db_record_missing;
}

std::string file_of(std::int16_t result, const char* base) {
    return std::string(base) + (is_key_file_result(result) ? ".KEY" : ".REC");
}

// The line for a failure other than an open.
std::string line_for(std::int16_t result, const char* base) {
    const std::string file = file_of(result, base);
    switch (result) {
        case db_key_read_failed:
        case db_record_read_failed:
            return formatted(kMsgFileUnreadable, file.c_str(), repair_advice(base));
        case db_key_write_failed:
        case db_record_write_failed:
            return formatted(kMsgFileNotWritten, file.c_str(), cause_of_last_error().c_str(),
                             is_address_book(base) ? kAdviceCheck : "");
        case db_key_file_damaged:
        case db_record_file_short:
            return formatted(kMsgFileDamaged, file.c_str(), repair_advice(base));
        case db_sync_failed:
            return formatted(kMsgBookNotFlushed, base, cause_of_last_error().c_str(),
                             is_address_book(base) ? kAdviceCheck : "");
        default:
            return formatted(kMsgBookFailed, base, result,
                             is_address_book(base) ? kAdviceCheck : "");
    }
}

}  // namespace

std::int16_t note_database_result(std::int16_t result, const char* base) {
    if (result >= 0) return result;
    if (is_open_result(result)) {
        note_open_failure(file_of(result, base).c_str());
    } else {
        note(line_for(result, base));
    }
    return result;
}

void note_open_failure(const char* path) {
    platform::FileSystem& fs = platform::file_system();
    const std::string directory(platform::dos_name::directory_prefix(path));
    if (!directory.empty() && !fs.directory_exists(directory)) {
        note_missing_data_directory(directory.c_str());
        return;
    }
    // A file without any permission (mode 000) is read-only too, but making it writable
    // alone would leave it unreadable.
    platform::FileInfo info;
    if (fs.stat(path, info) == 0 && !info.readable) {
        note(formatted(kMsgFileNotReadable, path, path));
        return;
    }
    if (fs.stat(path, info) == 0 && info.read_only) {
        note(formatted(kMsgFileReadOnly, path, path));
        return;
    }
    note(formatted(kMsgFileNotOpened, path, kAdviceCheck));
}

void note_file_not_opened(const char* path) {
    if (!platform::file_system().file_exists(path)) {
        note(formatted(kMsgFileNotFound, path));
    } else {
        note(formatted(kMsgFileNotOpened, path, ""));
    }
}

void note_file_refused(const char* path) {
    note(formatted(kMsgFileRefused, path));
}

void note_file_not_written(const char* path) {
    note(formatted(kMsgFileNotWritten, path, cause_of_last_error().c_str(), ""));
}

void note_key_file_lost(const char* base) {
    note(formatted(kMsgFileDamaged, (std::string(base) + ".KEY").c_str(),
                   is_address_book(base) ? kAdviceForcedRecovery : kAdviceMemoBook));
}

void note_missing_data_directory(const char* directory) {
    note(formatted(kMsgNoDataDirectory, directory));
}

void note_refusal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    note(vformatted(format, args));
    va_end(args);
}

void note_damage_seen() {
    RunState& run = run_state();
    if (!run.failure.damage_line.empty()) return;
    for (const char* base : {run.settings.address_database, run.settings.memo_database}) {
        const std::int16_t damage = base[0] != '\0' ? db_found_damaged(base) : db_done;
        if (damage != db_done) {
            run.failure.damage_line = line_for(damage, base);
            return;
        }
    }
}

int end_of_run(int started, int menu) {
    RunState& run = run_state();
    const bool failed = started != 0 || menu < 0;
    std::string line;
    if (failed) {
        line = !run.failure.line.empty() ? run.failure.line : run.failure.damage_line;
        // A refusal (started < 0) without a note was printed by its part.
        if (line.empty() && started > 0) {
            line = formatted(kMsgNotStarted, run.settings.address_database);
        } else if (line.empty() && started == 0) {
            line = formatted(kMsgBookFailed, run.settings.address_database, menu, kAdviceCheck);
        }
    } else {
        line = run.failure.damage_line;
    }
    // The line names files and settings, which may hold any byte (a damaged ZORLAN.SYS).
    if (!line.empty()) platform::err_printf("%s", platform::charset::shown_text(line).c_str());
    return failed || !line.empty() ? kExitFailed : 0;
}

}  // namespace zorlan
