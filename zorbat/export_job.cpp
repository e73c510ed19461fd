// zorbat --export: every entry that zorlan would show with the password in ZORLAN_PASSWORD
// (only the open ones without it), in key order, as vCard 4.0 or CSV in UTF-8, to standard
// output or to a file that only its owner may read, never one of the book's own files.
#include <cstdint>
#include <string>

#include "book/address_record.h"
#include "cards/card_store.h"
#include "db/engine.h"
#include "db/password_groups.h"
#include "interchange/contact_record.h"
#include "interchange/interchange_writers.h"
#include "interchange/vcard_card.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "platform/os/secrets.h"
#include "zorbat/base/book_files.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/driver.h"
#include "zorbat/interchange.h"

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;
using platform::err_printf;

// Output is written in pieces of about this size, and a file's pieces are put on their way
// to the disk every few of them, so that the flush at the end has little left to wait for.
constexpr std::size_t kPiece = 1 << 16;
constexpr std::uint64_t kWritebackBytes = 1 << 22;

// A file export is written to a new file of its own beside FILE (made for this user only)
// and takes FILE's place when it is whole: a failed or broken-off export leaves FILE as it
// was, and nothing is ever written through a link that stands under FILE's name.
class Output {
  public:
    // file: "" for standard output.
    explicit Output(const std::string& file) : file_(file) {}
    ~Output() {
        if (handle_ >= 0) platform::file_system().close(handle_);
    }

    bool open() {
        if (file_.empty()) return true;
        platform::FileSystem& fs = platform::file_system();
        if (is_book_file(file_)) {
            err_printf(kMsgExportBookFile, file_.c_str());
            return false;
        }
        platform::FileInfo info;
        if (fs.directory_exists(file_) || (fs.stat(file_, info) == 0 && !info.regular)) {
            err_printf(kMsgExportCreate, file_.c_str());  // a directory, a device, a pipe
            return false;
        }
        partial_ = file_ + kPartialSuffix;
        for (int n = 1; fs.file_exists(partial_) && n < kPartialNames; ++n)
            partial_ = file_ + kPartialSuffix + std::to_string(n);
        handle_ =
            fs.file_exists(partial_) ? -1 : fs.open(partial_, platform::OpenMode::private_file);
        if (handle_ < 0) {
            err_printf(kMsgExportCreate, file_.c_str());
            return false;
        }
        run_state().partial_export = partial_;
        return true;
    }
    bool write(std::string& text) {
        bool ok;
        if (file_.empty()) {
            ok = platform::console().write_out_binary(text);
        } else {
            platform::FileSystem& fs = platform::file_system();
            ok = fs.write_at(handle_, offset_, text.data(), text.size()) ==
                 static_cast<std::int64_t>(text.size());
            offset_ += text.size();
            if (ok && offset_ - written_back_ >= kWritebackBytes) {
                fs.start_writeback(handle_);
                written_back_ = offset_;
            }
        }
        text.clear();
        if (!ok) err_printf(kMsgExportWrite, file_.empty() ? kStandardOutput : file_.c_str());
        return ok;
    }
    // The export is whole: it goes on the disk and takes FILE's place.
    bool keep() {
        if (file_.empty()) return true;
        platform::FileSystem& fs = platform::file_system();
        if (fs.sync(handle_) != 0) {
            err_printf(kMsgExportWrite, file_.c_str());
            drop();
            return false;
        }
        fs.close(handle_);
        handle_ = -1;
        fs.remove(file_);  // what stood under the name; a link goes, not what it points to
        if (fs.rename(partial_, file_) != 0) {
            err_printf(kMsgExportCreate, file_.c_str());
            drop();
            return false;
        }
        fs.sync_directory(platform::dos_name::directory_prefix(file_));
        run_state().partial_export.clear();
        return true;
    }
    // It is not: its own file goes again, FILE stays as it was.
    void drop() {
        if (file_.empty()) return;
        platform::FileSystem& fs = platform::file_system();
        if (handle_ >= 0) fs.close(handle_);
        handle_ = -1;
        fs.remove(partial_);
        run_state().partial_export.clear();
    }

  private:
    // The export's own file: FILE with this after it (and a number when that is taken).
    static constexpr const char* kPartialSuffix = ".part";
    static constexpr int kPartialNames = 10;

    const std::string& file_;
    std::string partial_;
    int handle_ = -1;
    std::uint64_t offset_ = 0;
    std::uint64_t written_back_ = 0;
};

// The entry's card from the card store, the entry's fields put in (the book holds them) and
// its reading as phones read it; false when the store has no card of it.
bool append_stored_card(CardStore& cards, const char* record, std::string& out) {
    if (cards.items().empty()) return false;
    Card card;
    if (!cards.card_of(std::string_view(record, ar::NAME.width), card)) return false;
    Contact contact;
    char mapped[ar::kLength];
    RecordReport report;
    if (!contact_of_card(card_text(card), contact) || !record_of(contact, mapped, report)) {
        return false;
    }
    put_fields(card, mapped, record, card_version(card));
    put_readings(card);
    out += card_text(card);
    return true;
}

}  // namespace

char user_group_of_run() {
    RunState& run = run_state();
    char stored[password_table::kPasswordBytes];
    if (!take_password_variable(stored)) return ar::kOpenToAll;
    const char group =
        password_group(platform::file_system(), (run.address_base + ".REC").c_str(), stored);
    platform::wipe(stored, sizeof stored);
    return group;
}

int export_entries(bool vcard, const std::string& file) {
    RunState& run = run_state();
    const char* base = run.address_base.c_str();
    const char group = user_group_of_run();
    const std::int16_t opened = db_open(platform::file_system(), base, false);
    if (opened < 0) {
        err_printf(kMsgDatabaseOpen, base, opened);
        return kExitFailed;
    }
    // A damaged book is no export of the book: refused before anything is written.
    const std::int16_t sound = db_check(base, ar::kLength);
    if (sound < 0) {
        say_book_unreadable(base, sound);
        db_close(base);
        return kExitFailed;
    }
    Output output(file);
    if (!output.open()) {
        db_close(base);
        return kExitFailed;
    }
    // An entry with a card in the card store goes out as that card, with every property
    // the entry has no place for.
    CardStore cards(CardStore::of_book(run.dbms));
    if (vcard && (!cards.exists() || cards.open(false) != 0)) cards.items().clear();
    std::string text;
    text.reserve(kPiece + 1024);
    if (!vcard) append_csv_header(text);
    long written = 0;
    std::size_t replaced = 0;
    bool ok = true;
    char record[ar::kLength];
    std::int16_t result = db_first(base, record, ar::kLength);
    for (; result == db_done && ok; result = db_next(base, record, ar::kLength)) {
        if (!group_visible(record[ar::kGroupCode.offset], group)) continue;
        if (vcard) {
            if (!append_stored_card(cards, record, text)) append_vcard(record, text, replaced);
        } else {
            append_csv_row(record, text, replaced);
        }
        ++written;
        if (text.size() >= kPiece) ok = output.write(text);
    }
    if (ok && result < 0) {
        say_book_unreadable(base, result);
        ok = false;
    }
    if (ok && !text.empty()) ok = output.write(text);
    db_close(base);
    if (!ok) {
        output.drop();
        return kExitFailed;
    }
    if (!output.keep()) return kExitFailed;
    err_printf(kMsgExportSummary, written, static_cast<long>(replaced));
    return kExitDone;
}

}  // namespace zorbat
