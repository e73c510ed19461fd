#include "zorbat/macro/macro_interpreter.h"

#include <cstring>

#include "book/address_record.h"
#include "book/memo_record.h"
#include "db/engine.h"
#include "memo/memo_archive.h"
#include "placeholders/placeholders.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "zorbat/base/book_files.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/macro/macro_book.h"

namespace zorbat {

using namespace zor;

namespace {

// An OFILE name is at most this long, as a DOS path component with its directory must be.
constexpr std::size_t kOfileNameLimit = 63;

constexpr RecordField field_of(Keyword keyword) {
    switch (keyword) {
        case Keyword::NAME:
            return address_record::NAME;
        case Keyword::TEL:
            return address_record::TEL;
        case Keyword::FAX:
            return address_record::FAX;
        case Keyword::NO:
            return address_record::NO;
        case Keyword::ADR1:
            return address_record::ADR1;
        case Keyword::ADR2:
            return address_record::ADR2;
        case Keyword::ETC1:
            return address_record::ETC1;
        default:
            return address_record::ETC2;
    }
}

// A name that stays in the work directory or in a directory below it: neither from the
// root nor on a drive, and no ".." among its parts (either separator parts them; a 5Ch trail
// byte belongs to its character).
bool stays_in_work_directory(std::string_view name) {
    if (platform::dos_name::is_absolute(name)) return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        return false;
    }
    for (const std::string& part : platform::dos_name::components(name)) {
        if (part == "..") return false;
    }
    return true;
}

// The name of this run's memo work files, followed by its process number.
constexpr const char* kMacroMemoName = "zormac";

// zorlan's memo work files, or this run's own: an output appended to one of them would end
// up in a memo, or be emptied under the macro's hands.
bool is_memo_work_file(const std::string& path) {
    RunState& run = run_state();
    platform::FileSystem& fs = platform::file_system();
    MemoWorkFiles zorlans, own;
    set_memo_work_files(fs, zorlans, run.temp);
    set_own_memo_work_files(fs, own, run.temp, kMacroMemoName);
    for (const char* file : {zorlans.text, zorlans.archive, own.text, own.archive}) {
        if (*file != '\0' && fs.same_file(path, file)) return true;
    }
    return false;
}

}  // namespace

void MacroInterpreter::clear_if() {
    if_active_ = false;
    then_seen_ = false;
    condition_ = true;
}

bool MacroInterpreter::write(std::string_view text) {
    if (write_failed_) return false;
    if (run_state().macro_output.write(text)) return true;
    write_failed_ = true;
    return false;
}

MacroInterpreter::Next MacroInterpreter::fail(const MacroLine& line, const char* message) {
    write(kMsgMacroError);
    write(line_for_report(line));
    write(message);
    return Next::failed;
}

bool MacroInterpreter::test_field(Keyword keyword, std::string_view pattern) const {
    const RecordField field = field_of(keyword);
    if (pattern.size() > static_cast<std::size_t>(field.width)) return false;
    return std::memcmp(run_state().record_buffer + field.offset, pattern.data(), pattern.size()) ==
           0;
}

MacroInterpreter::Next MacroInterpreter::run_ofile(const MacroLine& line, const Statement& s) {
    RunState& run = run_state();
    if (!s.has_open || !s.has_close) return fail(line, kMsgMacroOfile);
    const std::string_view name = line.argument(s);
    auto known = ofile_names_.find(name);
    if (known == ofile_names_.end()) {
        const char* refusal = nullptr;
        if (name.size() > kOfileNameLimit || !stays_in_work_directory(name)) {
            refusal = kMsgMacroOfileName;
        } else if (!name.empty()) {
            // Appending to the macro file itself would read the output back for ever, and to
            // a file of the book would damage it: both are refused as names are.
            const std::string path = run.temp + std::string(name);
            if (platform::file_system().same_file(path, source_->path())) {
                refusal = kMsgMacroOfileMacroFile;
            } else if (is_book_file(path)) {
                refusal = kMsgMacroOfileBookFile;
            } else if (is_memo_work_file(path)) {
                refusal = kMsgMacroOfileMemoFile;
            }
        }
        known = ofile_names_.emplace(std::string(name), refusal).first;
    }
    if (known->second != nullptr) return fail(line, known->second);
    if (!guard_open()) return Next::go_on;
    if (!run.macro_output.close()) {
        write_failed_ = true;
        return Next::failed;
    }
    if (name.empty()) {
        run.macro_output.open_console();
    } else if (!run.macro_output.open(run.temp, name)) {
        // The job stops; a link or another user's file in its place is named.
        if (run.macro_output.refused()) {
            platform::err_printf(kMsgMacroOutputRefused, run.macro_output.name().c_str());
        }
        return Next::failed;
    }
    return Next::go_on;
}

MacroInterpreter::Next MacroInterpreter::run_read(const MacroLine& line, const Statement& s) {
    RunState& run = run_state();
    if (skip_ == Skip::to_read_or_enddo) skip_ = Skip::none;
    if (!guard_open()) return Next::go_on;
    if (!s.has_open || !s.has_close) return fail(line, kMsgMacroRead);
    const Pattern argument = condition_pattern(line.argument(s));  // a "!" is dropped
    ReadForm form = ReadForm::name;
    if (argument.text.empty()) {
        form = ReadForm::first;
    } else if (argument.text == "NEXT") {
        form = read_started_ ? ReadForm::next : ReadForm::first;
    } else if (argument.text == "BACK") {
        form = read_started_ ? ReadForm::back : ReadForm::first;
    }
    const std::int16_t result =
        read_visible(run.address_base.c_str(), form, argument.text, user_group_, run.record_buffer);
    if (result < 0) return fail(line, kMsgMacroRead);
    if (result != 0) {
        loop_ = Loop::ending;
        skip_ = Skip::to_enddo;
    } else {
        read_started_ = true;
    }
    return Next::go_on;
}

bool MacroInterpreter::end_pass() {
    skip_ = Skip::none;
    if (loop_ == Loop::ending || count_ <= pass_) {
        loop_ = Loop::none;
        return false;
    }
    ++pass_;
    source_->seek(loop_start_);
    return true;
}

MacroInterpreter::Next MacroInterpreter::run_statement(const MacroLine& line, const Statement& s) {
    RunState& run = run_state();
    if (skip_ == Skip::to_enddo && s.keyword != Keyword::ENDDO) return Next::go_on;
    if (skip_ == Skip::to_read_or_enddo && s.keyword != Keyword::ENDDO &&
        s.keyword != Keyword::READ) {
        return Next::go_on;
    }
    if (is_condition(s.keyword)) {
        if (!s.has_open || !s.has_close) return fail(line, kMsgMacroCheck);
        const Pattern p = condition_pattern(line.argument(s));
        bool test = true;
        if (s.keyword == Keyword::COUNT) {
            test = decimal_value(p.text) == counter_;
        } else if (s.keyword == Keyword::PASSWD) {
            const std::string record_file = run.address_base + ".rec";
            user_group_ = password_group(record_file.c_str(), p.text, user_group_);
        } else {
            test = test_field(s.keyword, p.text);
        }
        condition_ = test != p.negated;
        return Next::go_on;
    }
    switch (s.keyword) {
        case Keyword::OFILE:
            return run_ofile(line, s);
        case Keyword::DO:
            if (loop_ != Loop::none) return fail(line, kMsgMacroDo);
            if (s.has_open && !s.has_close) return fail(line, kMsgMacroDo);
            loop_ = Loop::active;
            count_ = s.has_open && s.arg_length > 0 ? decimal_modulo_256(line.argument(s)) : 255;
            pass_ = 0;
            loop_start_ = source_->position();
            return Next::go_on;
        case Keyword::ENDDO:
            if (loop_ == Loop::none) return fail(line, kMsgMacroEnddo);
            return end_pass() ? Next::jumped : Next::go_on;
        case Keyword::IF:
            if (if_active_) return fail(line, kMsgMacroIf);
            if_active_ = true;
            then_seen_ = false;
            condition_ = true;
            return Next::go_on;
        case Keyword::THEN:
            if (!if_active_) return fail(line, kMsgMacroThen);
            then_seen_ = true;
            return Next::go_on;
        case Keyword::ENDIF:
            if (!if_active_) return fail(line, kMsgMacroEndif);
            clear_if();
            return Next::go_on;
        case Keyword::SKIP:
        case Keyword::EXIT:
            if (s.keyword == Keyword::EXIT && loop_ != Loop::active) {
                return fail(line, kMsgMacroExit);
            }
            if (guard_open()) {
                clear_if();
                if (s.keyword == Keyword::EXIT) {
                    loop_ = Loop::ending;
                    skip_ = Skip::to_enddo;
                } else {
                    skip_ = Skip::to_read_or_enddo;
                }
                return Next::end_line;
            }
            if (!then_seen_) clear_if();  // the short form: IF, a condition and SKIP
            return Next::go_on;
        case Keyword::READ:
            return run_read(line, s);
        case Keyword::CNTCLR:
            if (guard_open()) counter_ = 0;
            return Next::go_on;
        case Keyword::CNTADD:
            if (guard_open()) {
                counter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter_) + 1u);
            }
            return Next::go_on;
        default:
            return fail(line, kMsgMacroUnknown);
    }
}

bool MacroInterpreter::write_template(const MacroLine& line) {
    RunState& run = run_state();
    const bool ended = !line.text.empty() && line.text.back() == '\n';
    if (!line.has_dollar) return write(line.text) && (ended || write("\n"));
    std::string text = line.text;
    if (!ended) text += '\n';
    // Before the first READ the record holds no entry: every value is empty.
    const bool memo =
        fill_placeholders(text, read_started_ ? run.record_buffer : nullptr, kMacroPlaceholders);
    cut_line(text, kMacroLineLimit);
    if (!write(text)) return false;
    return !memo || write_memo();
}

bool MacroInterpreter::write_memo() {
    RunState& run = run_state();
    // Before the first READ there is no current entry, so no memo either.
    if (!read_started_) return true;
    char* memo = run.memo_buffer;
    std::memset(memo, memo_record::kFill, memo_record::kLength);
    memo_record::set_archive_length(memo, 0);
    char key[address_record::NAME.width + 1] = {};
    std::memcpy(key, run.record_buffer + address_record::NAME.offset, address_record::NAME.width);
    if (db_find(run.note_base.c_str(), key, memo, memo_record::kLength) != db_done ||
        memo_record::archive_length(memo) == 0) {
        return true;  // no memo, or an empty one: nothing after the line
    }
    // Work files of this run's own, never zorlan's zortmp@: zorbat -m may run from another
    // shell while zorlan edits a memo in the same work directory.
    MemoWorkFiles files;
    if (!set_own_memo_work_files(platform::file_system(), files, run.temp, kMacroMemoName)) {
        return true;
    }
    bool line_open = false;
    copy_memo_lines(memo, files, [&](const char* line) {
        const std::string_view text(line);
        if (text.empty()) return;
        write(text);
        line_open = text.back() != '\n';
    });
    // A memo whose last line has no line end still ends its line.
    if (line_open) write("\n");
    return !write_failed_;
}

std::int16_t MacroInterpreter::run(MacroSource& source) {
    source_ = &source;
    for (;;) {
        const MacroLine* line = source.next();
        // The end of the file ends a loop's pass as its ENDDO would.
        if (line == nullptr && loop_ != Loop::none && end_pass()) continue;
        if (line == nullptr) break;
        // Outside a loop no line before this one is read again.
        if (loop_ == Loop::none) source.forget_before(source.position() - 1);
        if (line->too_long) {
            fail(*line, kMsgMacroLineTooLong);
            return -1;
        }
        if (line->kind == MacroLine::Kind::comment) continue;
        if (line->kind == MacroLine::Kind::text) {
            if (skip_ == Skip::none && guard_open() && !write_template(*line)) return -1;
            continue;
        }
        for (const Statement& s : line->statements) {
            const Next next = run_statement(*line, s);
            if (next == Next::failed) return -1;
            if (next != Next::go_on) break;
        }
        if (write_failed_) return -1;
    }
    return write_failed_ ? -1 : 0;
}

}  // namespace zorbat
