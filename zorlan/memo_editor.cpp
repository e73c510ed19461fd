#include "zorlan/memo_editor.h"

#include <cstring>
#include <string>
#include <vector>

#include "book/address_record.h"
#include "book/memo_record.h"
#include "db/engine.h"
#include "db/sync.h"
#include "memo/memo_archive.h"
#include "memo/memo_editor_text.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "screen/colours.h"
#include "screen/keyboard_input.h"
#include "screen/main_screen.h"
#include "screen/popup.h"
#include "zorlan/editor_command.h"
#include "zorlan/messages.h"
#include "zorlan/run_failure.h"
#include "zorlan/run_state.h"
#include "zorlan/target_prompt.h"

namespace zorlan {

using namespace zor;

namespace {

constexpr const char* kLabel = "メモ対象氏名";
constexpr int kEntryNameBytes = address_record::NAME.width;

// How a memo cycle ended, and so what is stored and shown.
enum class Outcome {
    stored,             // the memo buffer holds the new memo
    editor_missing,     // the editor could not be started: the memo as it was
    not_unpacked,       // the old memo could not be unpacked: not edited
    not_packed,         // the new text could not be packed: the old memo is kept
    work_file_refused,  // a work file could not be made private: nothing was edited
    not_readable,       // the editor's text is neither the locale's codeset nor Shift-JIS
    no_sjis_form,       // the editor's text holds a character Shift-JIS has not
};

void empty_memo(char* memo) {
    memo_record::encode({}, memo);  // no memo
}

// The editor command on the memo work file; false when it cannot be started.
bool run_editor(const MemoWorkFiles& files) {
    RunState& run = run_state();
    // The editor takes only the OS's separators.
    const std::vector<std::string> words =
        editor_words(run.settings.editor_command, platform::child_path(files.text).c_str());
    if (words.empty()) return false;
    return platform::processes().spawn(words.front(), words, platform::Search::path) != -1;
}

// The memo of the memo buffer through the editor and back into the memo buffer.
Outcome memo_cycle(char* memo, MemoWorkFiles& files) {
    if (memo_record::archive_length(memo) != 0) platform::out_printf("%s", kMsgJustMoment);
    const int unpacked = unpack_memo(memo, files);
    if (unpacked == kMemoWorkFileRefused) return Outcome::work_file_refused;
    if (unpacked < 0) return Outcome::not_unpacked;
    for (;;) {
        // The editor reads and writes the locale's codeset; the book keeps Shift-JIS.
        if (!memo_text_for_editor(files)) return Outcome::work_file_refused;
        if (!run_editor(files)) return Outcome::editor_missing;
        // Left without writing anything: the memo is empty.
        if (memo_text_is_empty(files)) {
            empty_memo(memo);
            return Outcome::stored;
        }
        const int taken = memo_text_from_editor(files);
        if (taken == kMemoTextNotReadable) return Outcome::not_readable;
        if (taken == kMemoTextNoSjisForm) return Outcome::no_sjis_form;
        if (taken < 0) return Outcome::work_file_refused;
        platform::out_printf("%s", kMsgJustMoment);
        const int packed = pack_memo(files, memo);
        if (packed == kMemoWorkFileRefused) return Outcome::work_file_refused;
        if (packed > kMemoArchiveLimit) {
            platform::out_printf(kMsgFileSizeError, "\033[33m", "\033[m");
            read_key(nullptr);
            continue;  // the editor again, on the same text
        }
        if (packed <= 0) return Outcome::not_packed;
        return Outcome::stored;
    }
}

const char* message_of(Outcome outcome) {
    switch (outcome) {
        case Outcome::editor_missing:
            return kMsgNoEditor;
        case Outcome::not_unpacked:
            return kMsgMemoNotUnpacked;
        case Outcome::not_packed:
            return kMsgMemoNotPacked;
        case Outcome::work_file_refused:
            return kMsgMemoWorkFileRefused;
        case Outcome::not_readable:
            return kMsgMemoNotReadable;
        case Outcome::no_sjis_form:
            return kMsgMemoNoSjisForm;
        case Outcome::stored:
            break;
    }
    return nullptr;
}

}  // namespace

int edit_memo() {
    RunState& run = run_state();
    clear_message_line();
    const int decision = target_prompt(kLabel, TargetEsc::ignored);
    if (decision < 0) return -1;
    if (decision == kTargetCancel) return 0;
    const char* name = run.buffers.current_entry;
    if (!current_entry_named()) {
        blank_prompt_line();
        show_message(kMsgNoEntry);
        return 0;
    }

    open_popup();
    char* memo = run.buffers.memo_record;
    empty_memo(memo);
    char key[kEntryNameBytes];
    std::memcpy(key, name, kEntryNameBytes);
    // No memo yet (1) goes on with the empty memo.
    if (note_database_result(db_find(run.settings.memo_database, key, memo, memo_record::kLength),
                             run.settings.memo_database) < 0) {
        return -1;
    }

    MemoWorkFiles files;
    const Outcome outcome =
        set_memo_work_files(platform::file_system(), files, run.settings.work_directory)
            ? memo_cycle(memo, files)
            : Outcome::work_file_refused;
    remove_memo_work_files(files);

    // Stored after every edit, also an unchanged or empty memo; a memo that could not be
    // unpacked or packed again is left in the book as it is.
    if (outcome == Outcome::stored || outcome == Outcome::editor_missing) {
        std::memcpy(key, name, kEntryNameBytes);
        const char* book = run.settings.memo_database;
        if (note_database_result(db_store(book, key, memo, memo_record::kLength), book) < 0) {
            return -1;
        }
        // On the disk before the notice says it is recorded.
        if (note_database_result(db_sync(book), book) < 0) return -1;
    }
    restore_screen();
    blank_prompt_line();
    if (const char* message = message_of(outcome)) {
        show_message(message);
    } else {
        show_notice(kMsgMemoStored, kNoticeColour);
    }
    return 0;
}

}  // namespace zorlan
