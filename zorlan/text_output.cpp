#include "zorlan/text_output.h"

#include <cstdio>
#include <cstring>

#include "book/address_record.h"
#include "book/memo_record.h"
#include "db/engine.h"
#include "memo/memo_archive.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"
#include "platform/os/user_directories.h"
#include "screen/colours.h"
#include "screen/main_screen.h"
#include "placeholders/placeholders.h"
#include "zorlan/messages.h"
#include "zorlan/run_failure.h"
#include "zorlan/run_state.h"
#include "zorlan/target_prompt.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr const char* kLabel = "テキスト出力";
constexpr const char* kTemplateName = "ADDRESS.DEF";
constexpr const char* kOutputName = "ADDRESS.TXT";
constexpr int kEntryNameBytes = address_record::NAME.width;
// A line is changed in the work buffer: at most this many bytes once it is filled.
constexpr std::size_t kChangedLineBytes = kWorkBufferBytes - 1;

// prefix + name into a buffer of kPathBytes; false when it does not fit.
constexpr int kPathBytes = 128;
bool join(char* path, const char* prefix, const char* name) {
    const int n = std::snprintf(path, kPathBytes, "%s%s", prefix, name);
    return n >= 0 && n < kPathBytes;
}

struct MemoCopy {
    int result = 0;        // the last memo archive written: its bytes, or -1
    bool refused = false;  // a work file could not be made private
    bool failed = false;   // the memo database could not be read
};

// The entry's memo after a line that held $MEMO; a missing or empty memo adds nothing.
void copy_memo(const char* name, platform::TextWriter& out, MemoCopy& copy) {
    RunState& run = run_state();
    char* memo = run.buffers.memo_record;
    memo_record::encode({}, memo);  // no memo
    char key[kEntryNameBytes];
    std::memcpy(key, name, kEntryNameBytes);
    const std::int16_t found =
        note_database_result(db_find(run.settings.memo_database, key, memo, memo_record::kLength),
                             run.settings.memo_database);
    if (found < 0) copy.failed = true;
    if (found != db_done || memo_record::archive_length(memo) == 0) return;

    MemoWorkFiles files;
    if (!set_memo_work_files(platform::file_system(), files, run.settings.work_directory)) {
        copy.refused = true;
        return;
    }
    const int r = copy_memo_lines(memo, files, [&out](const char* line) { out.write(line); });
    // lha that fails leaves nothing to copy, and the output goes on.
    if (r == kMemoWorkFileRefused) copy.refused = true;
    if (r > 0) copy.result = r;
    if (r == kMemoWriteFailed) {
        note_file_not_written(files.archive);
        copy.result = -1;
    }
}

}  // namespace

int write_text_output() {
    RunState& run = run_state();
    clear_message_line();
    const int decision = target_prompt(kLabel, TargetEsc::cancels);
    if (decision < 0) return -1;
    if (decision == kTargetCancel) return 0;
    char name[kEntryNameBytes];
    std::memcpy(name, run.buffers.current_entry, kEntryNameBytes);
    if (!current_entry_named()) return 0;

    // Afresh: the entry may have changed or gone since it was shown.
    char key[kEntryNameBytes];
    std::memcpy(key, name, kEntryNameBytes);
    const std::int16_t found = note_database_result(
        db_find(run.settings.address_database, key, run.buffers.work_record, kRecordBytes),
        run.settings.address_database);
    if (found < 0) return -1;
    if (found != db_done) return 0;

    char output_path[kPathBytes], template_path[kPathBytes];
    platform::TextWriter out;
    // A path that does not fit is named as far as it goes.  The work directory may be one
    // others share (/tmp): ADDRESS.TXT is appended to only as this user's plain file.
    if (!join(output_path, run.settings.work_directory, kOutputName)) {
        note_file_not_opened(output_path);
        return -1;
    }
    platform::FileSystem& fs = platform::file_system();
    const bool own =
        fs.path_below(run.settings.work_directory, kOutputName) == platform::PathBelow::plain;
    if (!own || !out.open(output_path, platform::TextWriter::Mode::append_own)) {
        const int cause = fs.last_error();
        if (!own || cause == platform::file_error::kLink ||
            cause == platform::file_error::kNotOwn) {
            note_file_refused(output_path);
        } else {
            note_file_not_opened(output_path);
        }
        return -1;
    }
    platform::TextReader definition;
    if (!join(template_path, "",
              platform::own_file(run.settings.program_directory, kTemplateName).c_str()) ||
        !definition.open(template_path)) {
        note_file_not_opened(template_path);
        return -1;
    }

    MemoCopy copy;
    char* line = run.buffers.line;
    for (;;) {
        std::memset(line, 0, kLineBufferBytes);
        if (!definition.read_line(line, kLineBufferBytes)) break;
        if (line[0] == '!') continue;
        const bool memo = fill_placeholders(line, kChangedLineBytes, run.buffers.work_record);
        out.write(line);
        if (memo) copy_memo(name, out, copy);
    }
    definition.close();
    const bool written = out.close();

    if (!written) {
        show_message(kMsgTextNotWritten);
    } else if (copy.refused) {
        show_message(kMsgTextMemoWorkFileRefused);
    } else {
        show_notice(kMsgTextWritten, kNoticeColour);
    }
    if (copy.failed) return -1;
    return copy.result;
}

}  // namespace zorlan
