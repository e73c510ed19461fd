/*
 * Takes a rebuild from verified work copies to an installed new book, and picks up one that was
 * cut short. Rebuild::build runs begin, passes the two open handles to build_book, then ends in
 * finish or abandon. finish and settle_interrupted_rebuild share install_new_files, so a resumed
 * installation takes the same steps as a first one. File names are derived again from
 * run_state().address_base on each call, so it must not change during a job. Work copies have to
 * be made before build, and rebuild_break_note is filled by begin and cleared by finish or
 * abandon.
 */
#include "zorbat/rebuild/rebuild.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/book_lock.h"
#include "db/rebuild_marker.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/modes.h"
#include "zorbat/base/run_state.h"
#include "zorbat/rebuild/book_builder.h"
#include "zorbat/rebuild/progress.h"
#include "zorbat/rebuild/record_source.h"

namespace zorbat {

namespace marker = zor::rebuild_marker;

namespace {

using platform::err_printf;
using platform::out_printf;

constexpr std::size_t kCompareBytes = std::size_t{1} << 20;

// The book's files and those of its rebuild.
struct BookFiles {
    std::string record, key;
    std::string new_record, new_key;
    std::string building, installing, scratch;
    std::string directory;  // for flushing its entries
};

// The new files and markers share the book's base name, so they lie in its directory: putting one
// in place is a rename, and flushing that one directory covers them all. A base without a
// directory part gives ".", so there is still something to flush.
BookFiles book_files() {
    RunState& run = run_state();
    const std::string& base = run.address_base;
    BookFiles f;
    f.record = base + ".REC";
    f.key = base + ".KEY";
    f.new_record = base + marker::kNewRecordFile;
    f.new_key = base + marker::kNewKeyFile;
    f.building = base + marker::kBuilding;
    f.installing = base + marker::kInstalling;
    f.scratch = base + marker::kScratch;
    f.directory = std::string(platform::dos_name::directory_prefix(base));
    if (f.directory.empty()) f.directory = ".";
    return f;
}

// Any option but "-s" counts as recovery, so "-r" and "-@" share one name in messages.
const char* job_name(const std::string& option) {
    return option == "-s" ? kJobReorganisation : kJobRecovery;
}

platform::FileSystem& fs() {
    return platform::file_system();
}

// What is flushed is on the disk: a power cut no longer loses it.
int flush_file(int handle) {
    return fs().sync(handle);
}

int flush_directory(const std::string& path) {
    return fs().sync_directory(path);
}

// Compares in blocks of 1 MiB: two equal files of 2.5 MiB take reads of 1, 1 and 0.5 MiB, and a
// fourth that returns 0 ends the loop. A failed open, differing lengths, a read error or a short
// read on one side gives false; two empty files are the same.
bool same_bytes(const std::string& a, const std::string& b) {
    int first = fs().open(a, platform::OpenMode::read);
    int second = first < 0 ? -1 : fs().open(b, platform::OpenMode::read);
    bool same = first >= 0 && second >= 0 && fs().length(first) == fs().length(second);
    std::vector<char> x(kCompareBytes), y(kCompareBytes);
    for (std::uint64_t offset = 0; same;) {
        std::int64_t n = fs().read_at(first, offset, x.data(), x.size());
        std::int64_t m = n <= 0 ? n : fs().read_at(second, offset, y.data(), y.size());
        if (n < 0 || m != n) {
            same = false;
        } else if (n == 0) {
            break;
        } else {
            same = std::equal(x.begin(), x.begin() + n, y.begin());
            offset += static_cast<std::uint64_t>(n);
        }
    }
    if (first >= 0) fs().close(first);
    if (second >= 0) fs().close(second);
    return same;
}

// A marker is written whole or not at all: under the scratch name, flushed, then renamed.
bool write_marker(const BookFiles& f, const std::string& path, const marker::Marker& m) {
    fs().remove(f.scratch);
    const std::string text = marker::text(m);
    int handle = fs().open(f.scratch, platform::OpenMode::replace);
    if (handle < 0) return false;
    bool written = fs().write_at(handle, 0, text.data(), text.size()) ==
                       static_cast<std::int64_t>(text.size()) &&
                   flush_file(handle) == 0;
    fs().close(handle);
    // The rename comes after the flushed close, so the marker's final name never stands for a
    // partly written text. The directory flush that follows makes the new name itself last.
    if (!written || fs().rename(f.scratch, path) != 0) {
        fs().remove(f.scratch);
        return false;
    }
    return flush_directory(f.directory) == 0;
}

// After failed the markers are still there and another run can try again; missing means that
// neither the new file nor the book's exists, which no repetition mends.
enum class Install { done, failed, missing };

// Step 4: every new file still there takes the place of the book's, then the markers go.
// Each pair is done or not, so this can be run again after any interruption.
Install install_new_files(const BookFiles& f, const marker::Marker& m, std::string& missing) {
    struct Pair {
        const std::string& fresh;
        const std::string& book;
        std::int64_t length;
    };
    const Pair pairs[] = {{f.new_key, f.key, m.key_length},
                          {f.new_record, f.record, m.record_length}};
    for (const Pair& p : pairs) {
        // A new file that is gone was renamed by an earlier run, so only its partner may be left
        // to do.
        if (!fs().file_exists(p.fresh)) {
            // Already in place, unless the book's file is gone as well.
            if (fs().file_exists(p.book)) continue;
            missing = p.book;
            return Install::missing;
        }
        platform::FileInfo info;
        // The length must be the one stored in the marker; this check stands before the remove, so
        // a new file of the wrong size never costs the book its old one.
        if (fs().stat(p.fresh, info) != 0 || info.length != p.length) return Install::failed;
        // A cut between this remove and the rename leaves the new file without a book file; the
        // next run then skips the remove and goes straight to the rename.
        if (fs().file_exists(p.book) && fs().remove(p.book) != 0) return Install::failed;
        if (fs().rename(p.fresh, p.book) != 0) return Install::failed;
    }
    // The renames must be on the disk before the markers go. Otherwise a power cut could keep the
    // removal and lose a rename, with nothing left to tell the next run.
    if (flush_directory(f.directory) != 0) return Install::failed;
    // ".INS" last: while it is there, the next run looks for files to put in place.
    fs().remove(f.building);
    fs().remove(f.installing);
    flush_directory(f.directory);
    return Install::done;
}

void remove_files(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        fs().remove(path);
}

std::string joined(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
        if (!list.empty()) list += kMsgWorkCopyJoin;
        list += path;
    }
    return list;
}

// The first snprintf only measures, the second writes; the extra 1 is room for the terminating
// zero, which falls on the string's own. A measuring error gives an empty text. The format may
// take at most three strings, in the order a, b, c.
std::string formatted(const char* format, const char* a, const char* b, const char* c) {
    int n = std::snprintf(nullptr, 0, format, a, b, c);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a, b, c);
    return text;
}

}  // namespace

const char* rebuild_option(std::int16_t mode) {
    switch (mode) {
        case kModeReorganise:
            return "-s";
        case kModeRecover:
            return "-r";
        case kModeForceRecover:
            return "-@";
        default:
            return nullptr;
    }
}

// The order matters: the reorganisation takes element 0 as its key copy and element 1 as its
// record copy. Nothing is put between run.temp and the names, so it must bring its own separator.
std::vector<std::string> work_copies(const char* option) {
    RunState& run = run_state();
    const std::string work = run.temp;
    if (std::string(option) == "-s") return {work + "zornew.key", work + "zornew.rec"};
    return {work + "zorfix"};
}

// The mode must be one of the three rebuild modes: for others rebuild_option gives nullptr, which
// job_name cannot turn into a string.
Rebuild::Rebuild(std::int16_t mode) : option_(rebuild_option(mode)) {
    name_ = job_name(option_);
}

// Only handles are released here; files and markers stay as they are, so removing them takes
// finish, abandon or a later settle_interrupted_rebuild.
Rebuild::~Rebuild() {
    close_new_files();
}

bool Rebuild::make_work_copy(const std::string& from, const std::string& to) {
    // Made private first: the work directory may be one that others share.
    int handle = fs().open(to, platform::OpenMode::private_file);
    if (handle >= 0) {
        fs().close(handle);
        platform::CommandRequest copy;
        copy.program = "copy";
        copy.args = {from, to};
        copy.output.kind = platform::Redirect::Kind::null;
        // The copy's own outcome is not trusted: the copy is compared with its original.
        platform::processes().run_command(copy);
    }
    if (handle < 0 || !same_bytes(from, to)) {
        // This copy is not in copies_ yet, so drop_work_copies below would miss it.
        fs().remove(to);
        if (!fs().file_exists(from)) {
            out_printf(kMsgBookFileMissing, from.c_str());
        } else {
            out_printf(kMsgWorkCopyFailed, to.c_str());
        }
        drop_work_copies();
        return false;
    }
    // Only copies that passed the comparison are listed; the list decides what is deleted and what
    // the messages name.
    copies_.push_back(to);
    return true;
}

void Rebuild::drop_work_copies() {
    remove_files(copies_);
    copies_.clear();
}

bool Rebuild::begin() {
    const BookFiles f = book_files();
    // New files that no marker stands for are what an earlier start left behind.
    remove_files({f.new_record, f.new_key});
    marker::Marker m;
    m.state = marker::State::building;
    m.job = option_;
    if (!write_marker(f, f.building, m)) {
        out_printf(kMsgNewFileFailed, f.building.c_str());
        drop_work_copies();
        return false;
    }
    record_handle_ = fs().open(f.new_record, platform::OpenMode::replace);
    key_handle_ = fs().open(f.new_key, platform::OpenMode::replace);
    if (record_handle_ < 0 || key_handle_ < 0) {
        out_printf(kMsgNewFileFailed, (record_handle_ < 0 ? f.new_record : f.new_key).c_str());
        close_new_files();
        // The marker goes after the new files, so a cut in between still leaves it to announce
        // them.
        remove_files({f.new_record, f.new_key, f.building});
        flush_directory(f.directory);
        drop_work_copies();
        return false;
    }
    // What a break from now on says on its way out.
    run_state().rebuild_break_note =
        formatted(kMsgRebuildBroken, name_, work_copy_list().c_str(), option_);
    return true;
}

void Rebuild::abandon() {
    const BookFiles f = book_files();
    close_new_files();
    // ".INS" is in the list because write_marker can fail at its directory flush, after the
    // rename; left behind, it would point to new files that are gone.
    remove_files({f.new_record, f.new_key, f.building, f.installing, f.scratch});
    flush_directory(f.directory);
    run_state().rebuild_break_note.clear();
    out_printf(kMsgRebuildNotFinished, name_, work_copy_list().c_str(), option_);
}

bool Rebuild::finish() {
    const BookFiles f = book_files();
    marker::Marker m;
    m.state = marker::State::installing;
    m.job = option_;
    // Both files are flushed before ".INS" is written, since that marker vouches for their
    // contents. The lengths are taken while the handles are still open.
    bool flushed = flush_file(record_handle_) == 0 && flush_file(key_handle_) == 0;
    m.record_length = fs().length(record_handle_);
    m.key_length = fs().length(key_handle_);
    close_new_files();
    if (!flushed || m.record_length < 0 || m.key_length < 0 || !write_marker(f, f.installing, m)) {
        abandon();
        return false;
    }
    std::string missing;
    // No abandon here: the old book files may already be gone, so the new files, the marker and
    // the work copies all have to stay for another attempt.
    if (install_new_files(f, m, missing) != Install::done) {
        run_state().rebuild_break_note.clear();
        out_printf(kMsgRebuildNotInstalled, name_, f.new_key.c_str(), f.new_record.c_str(),
                   work_copy_list().c_str(), option_);
        return false;
    }
    run_state().rebuild_break_note.clear();
    drop_work_copies();
    return true;
}

std::int16_t Rebuild::build(RecordSource& records, const std::vector<std::uint32_t>& order,
                            int counts_row) {
    if (!begin()) return -1;
    RebuildProgress progress(static_cast<std::int32_t>(records.entry_slots()), counts_row);
    progress.show();
    BuildResult result = build_book(records, order, record_handle_, key_handle_, progress);
    progress.finish();
    // Closed before finish, which deletes the work copy the records were read from.
    records.close();
    if (result != BuildResult::done) {
        out_printf("%s", result == BuildResult::write_failed ? kMsgPutError : kMsgFileReadError);
        abandon();
        return -1;
    }
    return finish() ? 0 : -1;
}

std::string Rebuild::work_copy_list() const {
    return joined(copies_);
}

// Setting each handle to -1 makes a second call harmless: finish closes, then may call abandon,
// and the destructor closes again.
void Rebuild::close_new_files() {
    for (int* handle : {&record_handle_, &key_handle_}) {
        if (*handle >= 0) fs().close(*handle);
        *handle = -1;
    }
}

Pending settle_interrupted_rebuild() {
    RunState& run = run_state();
    marker::Marker m = marker::read(fs(), run.address_base);
    if (m.state == marker::State::none) return Pending::none;
    if (m.state == marker::State::unreadable) {
        err_printf(kMsgRebuildMarkerUnreadable, m.path.c_str());
        return Pending::refused;
    }
    const char* name = job_name(m.job);
    const char* option = rebuild_option(run.mode);
    if (option == nullptr || m.job != option) {
        // A job that takes no lock may meet a rebuild that is still running: then the lock
        // says who runs it.
        std::string refusal;
        int lock = run.book_lock >= 0
                       ? -1
                       : zor::lock_book(platform::file_system(), run.address_base.c_str(),
                                        kProgramName, refusal);
        zor::unlock_book(platform::file_system(), lock);
        // The refusal text is shown only if this run held no lock and could not get one; otherwise
        // the message names the pending job and the option that finishes it.
        if (run.book_lock < 0 && lock < 0) {
            err_printf("%s", refusal.c_str());
        } else {
            err_printf(kMsgRebuildPending, run.address_base.c_str(), name, m.job.c_str());
        }
        return Pending::refused;
    }
    const BookFiles f = book_files();
    if (m.state == marker::State::building) {
        // The book's files are as they were: the job starts again from them.
        remove_files({f.new_record, f.new_key, f.scratch, f.building});
        flush_directory(f.directory);
        out_printf(kMsgRebuildRestarted, name);
        return Pending::restarted;
    }
    std::string missing;
    switch (install_new_files(f, m, missing)) {
        case Install::done:
            // This run made no copies of its own, so the names are worked out from the option.
            remove_files(work_copies(option));
            out_printf(kMsgRebuildCompleted, name);
            return Pending::completed;
        case Install::missing:
            err_printf(kMsgRebuildMissing, missing.c_str(),
                       (missing == f.key ? f.new_key : f.new_record).c_str(), name);
            return Pending::refused;
        case Install::failed:
            break;
    }
    err_printf(kMsgRebuildNotInstalled, name, f.new_key.c_str(), f.new_record.c_str(),
               joined(work_copies(option)).c_str(), option);
    return Pending::refused;
}

}  // namespace zorbat
