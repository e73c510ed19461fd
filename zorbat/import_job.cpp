// zorbat --import: the cards or rows of a file of another address book into the book.
// All of the file is read into entries first (a large vCard file in pieces, on all the
// processors the process may use); they are stored in key order (so that the
// engine writes them in groups where they follow the book's last entry, and a new book
// is laid out as a reorganised one), each duplicate name is dealt with as asked, and the
// book is flushed once at the end.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "book/address_record.h"
#include "cards/card_store.h"
#include "cards/imported_cards.h"
#include "db/book_lock.h"
#include "db/engine.h"
#include "db/sync.h"
#include "interchange/contact_record.h"
#include "interchange/rfc4180_csv_reader.h"
#include "interchange/vcard_reader.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/machine.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/driver.h"
#include "zorbat/interchange.h"
#include "zorbat/registration/bulk_store.h"
#include "zorbat/registration/entry_fields.h"
#include "zorbat/registration/input_encoding.h"

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;
using platform::err_printf;
using platform::out_printf;

constexpr int kKeyBytes = ar::NAME.width;
constexpr long kProgressEvery = 1000;

struct Entry {
    char record[ar::kLength];
    long line;
    long replaced;  // characters that became 〓, counted when the entry is stored
};

// The entries of a file, in blocks that never move: an entry keeps its address.
class Entries {
  public:
    std::size_t size() const { return size_; }
    Entry& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    // Room for the next entry; it counts once added.
    Entry& next() {
        if (size_ / kBlock == blocks_.size())
            blocks_.emplace_back(new Entry[kBlock]);  // filled as it is used
        return (*this)[size_];
    }
    void add() { ++size_; }

  private:
    static constexpr std::size_t kBlock = 4096;
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    std::size_t size_ = 0;
};

// The name of a record as the messages show it: without its padding.
std::string name_of(const char* record) {
    std::string name(record, kKeyBytes);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// A message of the file's reading, kept to be shown in the order of the file.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// The entries of (a piece of) the file, and what reading them found, its messages held
// until tell: pieces are read at the same time and told in turn.
class Collector : public ContactSink {
  public:
    explicit Collector(const std::string& file) : file_(file) {}

    void contact(Contact& c) override {
        Entry& entry = entries_.next();
        entry.line = c.line;
        RecordReport report;
        if (!record_of(c, entry.record, report)) {
            bad(c.line, kReasonNoName);
            return;
        }
        entry.replaced = static_cast<long>(report.replaced);
        if (report.cut != 0) {
            std::string fields;
            for (int f = 0; f < kContactFields; ++f) {
                if ((report.cut & (1u << f)) == 0) continue;
                if (!fields.empty()) fields += ' ';
                fields += contact_field_name(f);
                ++cut_;
            }
            said_.push_back({false, formatted(kMsgFieldsCut, c.line, name_of(entry.record).c_str(),
                                              fields.c_str())});
        }
        entries_.add();
    }
    void bad(long line, const std::string& reason) override {
        said_.push_back({true, formatted(kMsgSkippedEntry, file_.c_str(), line, reason.c_str())});
        ++bad_;
    }
    void tell() const {
        for (const Said& s : said_) {
            if (s.error) {
                err_printf("%s", s.text.c_str());
            } else {
                out_printf("%s", s.text.c_str());
            }
        }
    }

    Entries& entries() { return entries_; }
    long cut() const { return cut_; }
    long bad_count() const { return bad_; }

  private:
    struct Said {
        bool error;  // standard error, else standard output
        std::string text;
    };
    const std::string& file_;
    Entries entries_;
    std::vector<Said> said_;
    long cut_ = 0, bad_ = 0;
};

// Pieces of a vCard file are read on threads of their own from this size on.
constexpr std::size_t kPieceBytes = std::size_t{2} << 20;
constexpr int kMostPieces = 16;

// The cards of the file into one collector a piece, the pieces read at the same time.
void read_cards_in_pieces(std::string_view text, const std::string& codeset,
                          const std::string& file,
                          std::vector<std::unique_ptr<Collector>>& collected) {
    const int most = static_cast<int>(std::min<std::size_t>(
        {text.size() / kPieceBytes + 1, static_cast<std::size_t>(platform::usable_processors()),
         static_cast<std::size_t>(kMostPieces)}));
    const std::vector<std::string_view> pieces = vcard_pieces(text, most);
    std::vector<long> lines_before(pieces.size(), 0);
    for (std::size_t k = 1; k < pieces.size(); ++k)
        lines_before[k] =
            lines_before[k - 1] +
            static_cast<long>(std::count(pieces[k - 1].begin(), pieces[k - 1].end(), '\n'));
    for (std::size_t k = 0; k < pieces.size(); ++k)
        collected.push_back(std::make_unique<Collector>(file));
    auto read_piece = [&](std::size_t k) {
        read_vcards(pieces[k], codeset, *collected[k], lines_before[k]);
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> here;  // pieces no thread could be had for
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        try {
            threads.emplace_back(read_piece, k);
        } catch (const std::system_error&) {
            here.push_back(k);
        }
    }
    read_piece(0);
    for (std::size_t k : here)
        read_piece(k);
    for (std::thread& t : threads)
        t.join();
}

bool read_whole_input(const std::string& path, std::unique_ptr<char[]>& bytes, std::size_t& size);

// A vdir (a directory of .vcf files, one card each, as khard and vdirsyncer keep them): its
// cards one after the other, in the order of their file names.
bool read_vdir(const std::string& path, std::unique_ptr<char[]>& bytes, std::size_t& size) {
    platform::FileSystem& fs = platform::file_system();
    std::vector<platform::DirectoryItem> items;
    if (fs.list_directory(path, items) != 0) return false;
    std::vector<std::string> names;
    for (const platform::DirectoryItem& item : items) {
        const std::string& n = item.name;
        if (item.regular && n.size() > 4 &&
            upper_case(std::string_view(n).substr(n.size() - 4)) == ".VCF")
            names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        std::unique_ptr<char[]> one;
        std::size_t n = 0;
        if (!read_whole_input(path + "/" + name, one, n)) return false;
        text.append(one.get(), n);
        if (n > 0 && one[n - 1] != '\n') text += "\r\n";
    }
    size = text.size();
    bytes.reset(new char[size + 1]);
    std::memcpy(bytes.get(), text.data(), size);
    return true;
}

// The whole input, to its end, in a buffer that is not cleared first (it is read over at
// once): a file, or a pipe or named pipe whose length says nothing of what will come
// ("zorbat --import <(...)"), or "-", the standard input.
bool read_whole_input(const std::string& path, std::unique_ptr<char[]>& bytes, std::size_t& size) {
    size = 0;
    if (path == kStandardInputFile) {
        std::string in;
        if (!platform::console().read_in_binary(in)) return false;
        size = in.size();
        bytes.reset(new char[size + 1]);
        std::memcpy(bytes.get(), in.data(), size);
        return true;
    }
    if (platform::file_system().directory_exists(path)) return read_vdir(path, bytes, size);
    platform::FileSystem& fs = platform::file_system();
    const int handle = fs.open(path, platform::OpenMode::read);
    if (handle < 0) return false;
    const std::int64_t length = fs.length(handle);
    // One byte beyond the length: the read that finds the end has room to find it.
    std::size_t capacity = length > 0 ? static_cast<std::size_t>(length) + 1 : 65536;
    bytes.reset(new char[capacity + 1]);
    bool ok = true;
    for (;;) {
        if (size == capacity) {
            std::unique_ptr<char[]> larger(new char[capacity * 2 + 1]);
            std::memcpy(larger.get(), bytes.get(), size);
            bytes = std::move(larger);
            capacity *= 2;
        }
        const std::int64_t n = fs.read_at(handle, size, bytes.get() + size, capacity - size);
        if (n < 0) ok = false;
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    fs.close(handle);
    return ok;
}

// An entry's place in key order: its 24-byte name as three big-endian numbers (so that
// they compare as the bytes do, unsigned), then its place in the file.
struct SortKey {
    std::uint64_t part[3];
    std::uint32_t index;
    bool operator<(const SortKey& o) const {
        for (int i = 0; i < 3; ++i) {
            if (part[i] != o.part[i]) return part[i] < o.part[i];
        }
        return index < o.index;
    }
    bool same_name(const SortKey& o) const {
        return part[0] == o.part[0] && part[1] == o.part[1] && part[2] == o.part[2];
    }
};
static_assert(kKeyBytes == 24);

SortKey sort_key(const char* record, std::uint32_t index) {
    SortKey k{};
    for (int i = 0; i < 3; ++i) {
        std::uint64_t v = 0;
        for (int b = 0; b < 8; ++b)
            v = v << 8 | static_cast<unsigned char>(record[i * 8 + b]);
        k.part[i] = v;
    }
    k.index = index;
    return k;
}

// Whether the book holds an entry of the record's name.
bool in_book(const char* base, const char* record) {
    char key[kKeyBytes + 1] = {};
    std::memcpy(key, record, kKeyBytes);
    char found[ar::kLength] = {};  // zero: a key scan
    return db_find(base, key, found, ar::kLength) == db_done;
}

}  // namespace

int import_entries(const ImportOptions& options) {
    RunState& run = run_state();
    // Without a book the engine makes one where zorbat works: said before anything else,
    // so that the user knows where the entries went.
    platform::FileSystem& fs = platform::file_system();
    const bool new_book =
        !fs.file_exists(run.address_base + ".KEY") && !fs.file_exists(run.address_base + ".REC");
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    // The input as its messages name it.
    const std::string file =
        options.file == kStandardInputFile ? std::string(kStandardInputName) : options.file;
    if (!read_whole_input(options.file, bytes, size)) {
        err_printf(kMsgCannotRead, file.c_str());
        return kExitFailed;
    }
    const std::string_view text(bytes.get(), size);
    // UTF-16 would read as no name at all; a codeset asked for is read as it says.
    const std::string utf16 = options.codeset.empty() ? utf16_codeset_of(text) : "";
    if (!utf16.empty()) {
        const std::string command = options.file == kStandardInputFile
                                        ? formatted(kIconvUtf16ToUtf8Piped, utf16.c_str())
                                        : formatted(kIconvUtf16ToUtf8, utf16.c_str(),
                                                    options.file.c_str(), options.file.c_str());
        err_printf(kMsgImportIsUtf16, file.c_str(), command.c_str());
        return kExitFailed;
    }
    if (new_book) out_printf(kMsgImportNewBook, absolute_path(fs, run.address_base).c_str());
    std::vector<std::unique_ptr<Collector>> collected;
    if (looks_like_vcard(text)) {
        read_cards_in_pieces(text, options.codeset.empty() ? "UTF-8" : options.codeset, file,
                             collected);
    } else {
        collected.push_back(std::make_unique<Collector>(file));
        CsvLayout layout;
        layout.codeset = options.codeset;
        layout.columns = options.columns;
        layout.header = options.header;
        std::string error;
        if (read_rfc4180_csv(text, layout, *collected.front(), error) != 0) {
            collected.front()->tell();
            err_printf("%s", error.c_str());
            return kExitFailed;
        }
    }
    const bool vcard = looks_like_vcard(text);
    if (!vcard) bytes.reset();  // the cards are kept whole in the card store afterwards
    long cut = 0, replaced_chars = 0, bad = 0;
    std::vector<Entry*> entries;  // in the order of the file
    for (const auto& piece : collected) {
        piece->tell();
        cut += piece->cut();
        bad += piece->bad_count();
        for (std::size_t i = 0; i < piece->entries().size(); ++i)
            entries.push_back(&piece->entries()[i]);
    }

    // Key order; of entries of one name the first in the file, or with --replace the last.
    std::vector<SortKey> keys(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys[i] = sort_key(entries[i]->record, static_cast<std::uint32_t>(i));
    std::sort(keys.begin(), keys.end());
    std::vector<Entry*> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = entries[keys[i].index];
    struct Duplicate {
        std::string name;
        long line;
        const char* what;
    };
    std::vector<Duplicate> duplicates;
    std::vector<Entry*> kept;
    kept.reserve(order.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        while (j < order.size() && keys[i].same_name(keys[j]))
            ++j;
        Entry* keep = options.replace ? order[j - 1] : order[i];
        // The ones left out are named: the later ones, or with --replace the earlier ones.
        for (std::size_t k = i; k < j; ++k) {
            if (order[k] == keep) continue;
            duplicates.push_back({name_of(order[k]->record), order[k]->line,
                                  options.replace ? kDuplicateReplaced : kDuplicateSkipped});
        }
        kept.push_back(keep);
        i = j;
    }

    const char* base = run.address_base.c_str();
    const std::int16_t opened = db_open(platform::file_system(), base, true);
    if (opened < 0) {
        err_printf(kMsgDatabaseOpen, base, opened);
        return kExitFailed;
    }
    // Names the book has already: looked up before the first store, which the engine may
    // hold back to write in groups.
    std::vector<bool> existing(kept.size(), false);
    char first[ar::kLength];
    if (db_first(base, first, ar::kLength) == db_done) {
        for (std::size_t i = 0; i < kept.size(); ++i)
            existing[i] = in_book(base, kept[i]->record);
    }

    long stored = 0, replaced_in_book = 0, skipped = 0;
    const bool terminal = platform::console().out_is_terminal();
    bool damaged = false;
    long failed = 0;
    {
        BulkStore bulk(base, false);
        char key[kKeyBufferSize];
        for (std::size_t i = 0; i < kept.size(); ++i) {
            Entry* e = kept[i];
            if (existing[i]) {
                duplicates.push_back(
                    {name_of(e->record), e->line,
                     options.replace ? kDuplicateReplaced : kDuplicateInBookSkipped});
                if (!options.replace) {
                    ++skipped;
                    continue;
                }
                ++replaced_in_book;
            }
            std::memset(key, ' ', sizeof key);
            std::memcpy(key, e->record, kKeyBytes);
            if (!bulk.store(key, e->record)) break;
            ++stored;
            replaced_chars += e->replaced;
            if (terminal && stored % kProgressEvery == 0) out_printf(kMsgImportProgress, stored);
        }
        bulk.write_pending();
        damaged = bulk.damaged();
        failed = bulk.failed();
    }
    if (terminal && stored >= kProgressEvery) {
        out_printf(kMsgImportProgress, stored);
        out_printf("\n");
    }
    const std::int16_t flushed = db_sync(base);
    if (flushed < 0) err_printf(kMsgNotFlushed, base, flushed);
    // Every property of the cards stored that the entries have no place for, into the
    // card store (made by the first import).
    bool cards_kept = true;
    if (vcard && !damaged && failed == 0 && flushed >= 0) {
        CardStore store(CardStore::of_book(run.dbms));
        cards_kept = store.open(true) == 0 && keep_imported_cards(store, base, text) >= 0;
        if (!cards_kept) {
            err_printf(kMsgSyncCardStore, store.place().directory.c_str(),
                       store.place().state.c_str());
        }
    }
    bytes.reset();
    db_close(base);

    // What became of each duplicate, in the order of their names, then the summary.
    std::stable_sort(duplicates.begin(), duplicates.end(),
                     [](const Duplicate& a, const Duplicate& b) { return a.name < b.name; });
    for (const Duplicate& d : duplicates)
        out_printf(kMsgDuplicate, d.name.c_str(), d.line, d.what);
    const long file_duplicates = static_cast<long>(order.size() - kept.size());
    out_printf(kMsgImportSummary, stored - failed, replaced_in_book,
               file_duplicates + replaced_in_book + skipped,
               options.replace ? kSummaryReplaced : kSummarySkipped, cut, replaced_chars, bad);
    return damaged || failed > 0 || flushed < 0 || !cards_kept ? kExitFailed : kExitDone;
}

}  // namespace zorbat
