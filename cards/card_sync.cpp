#include "cards/card_sync.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "book/address_record.h"
#include "db/engine.h"
#include "db/password_groups.h"
#include "interchange/contact_record.h"
#include "platform/os/file_system.h"

namespace zor {

namespace {

namespace ar = address_record;
using Record = std::array<char, ar::kLength>;

constexpr RecordField kCompared[] = {
    ar::NAME, ar::TEL,  ar::FAX,  ar::NO,         ar::ADR1,
    ar::ADR2, ar::ETC1, ar::ETC2, ar::kGroupCode, ar::kClassificationMark};

std::string_view field_view(const char* record, RecordField f) {
    std::string_view v(record + f.offset, static_cast<std::size_t>(f.width));
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}

// Whether a card's entry and a book's entry say the same (a value's blanks at its ends
// aside, which a card does not carry).
bool same_entry(const char* a, const char* b) {
    for (RecordField f : kCompared) {
        if (field_view(a, f) != field_view(b, f)) return false;
    }
    return true;
}

bool is_card_file(const platform::DirectoryItem& item) {
    const std::string& n = item.name;
    if (!item.regular || n.size() <= 4) return false;
    const std::string ext = upper_case(std::string_view(n).substr(n.size() - 4));
    return ext == ".VCF";
}

// The book's entries by name: those read, in key order (the engine's order: unsigned bytes,
// so a binary search finds them), and those the sync stores under a new name beside them.
class BookEntries {
  public:
    void reserve(std::size_t n) { read_.reserve(n); }
    void add_read(const Record& r) { read_.push_back({r, true, false}); }

    const Record* find(std::string_view name) const {
        const Entry* e = entry(name);
        return e != nullptr && e->present ? &e->record : nullptr;
    }
    void set(const Record& r) {
        const std::string_view name(r.data(), ar::NAME.width);
        if (Entry* e = entry(name)) {
            e->record = r;
            e->present = true;
            return;
        }
        Entry& added = extra_[std::string(name)];
        added.record = r;
        added.present = true;
    }
    void erase(std::string_view name) {
        if (Entry* e = entry(name)) e->present = false;
    }
    // A name whose entry has its card already (or whose card is left for later).
    bool claimed(std::string_view name) const {
        const Entry* e = entry(name);
        return e != nullptr ? e->claimed : claimed_absent_.count(std::string(name)) != 0;
    }
    void claim(std::string_view name) {
        if (Entry* e = entry(name)) {
            e->claimed = true;
        } else {
            claimed_absent_.insert(std::string(name));
            extra_[std::string(name)].claimed = true;
            extra_[std::string(name)].present = false;
        }
    }
    // The entries read that are there and have no card, in key order.
    template <typename F>
    void each_unclaimed(F&& visit) const {
        for (const Entry& e : read_) {
            if (e.present && !e.claimed && !visit(e.record)) return;
        }
    }

  private:
    struct Entry {
        Record record{};
        bool present = false;
        bool claimed = false;
    };
    const Entry* entry(std::string_view name) const {
        return const_cast<BookEntries*>(this)->entry(name);
    }
    Entry* entry(std::string_view name) {
        const auto at = std::lower_bound(
            read_.begin(), read_.end(), name, [](const Entry& e, std::string_view n) {
                return std::memcmp(e.record.data(), n.data(), ar::NAME.width) < 0;
            });
        if (at != read_.end() && std::memcmp(at->record.data(), name.data(), ar::NAME.width) == 0) {
            return &*at;
        }
        const auto extra = extra_.find(std::string(name));
        return extra == extra_.end() ? nullptr : &extra->second;
    }
    std::vector<Entry> read_;
    std::map<std::string, Entry> extra_;
    std::unordered_set<std::string> claimed_absent_;
};

// The card files of the collection by name, sorted, each marked once the state or this run
// accounts for it.
class CardFiles {
  public:
    void add(platform::DirectoryItem&& item) {
        files_.push_back({std::move(item.name), item.info, false});
    }
    void sort() {
        std::sort(files_.begin(), files_.end(),
                  [](const File& a, const File& b) { return a.name < b.name; });
    }
    const platform::FileInfo* find(std::string_view name) const {
        const File* f = file(name);
        return f == nullptr ? nullptr : &f->info;
    }
    void mark(std::string_view name) {
        if (File* f = const_cast<File*>(file(name))) f->marked = true;
    }
    // The files nothing accounts for, in the order of their names.
    template <typename F>
    void each_unmarked(F&& visit) const {
        for (const File& f : files_) {
            if (!f.marked && !visit(f.name, f.info)) return;
        }
    }

  private:
    struct File {
        std::string name;
        platform::FileInfo info;
        bool marked = false;
    };
    const File* file(std::string_view name) const {
        const auto at =
            std::lower_bound(files_.begin(), files_.end(), name,
                             [](const File& f, std::string_view n) { return f.name < n; });
        return at != files_.end() && at->name == name ? &*at : nullptr;
    }
    std::vector<File> files_;
};

// What the sync knows of the card in one file.
struct CardFile {
    std::string text;
    Card card;
    Record mapped{};  // the card's entry, as zorbat --import makes it
    bool readable = false;
    bool named = false;
    bool has_group = false, has_mark = false;
};

class Sync {
  public:
    Sync(CardStore& store, const char* base, char user_group, SyncReport& report)
        : store_(store), base_(base), user_group_(user_group), report_(report) {}

    void run() {
        if (!read_book() || !list_collection()) return;
        // The cards are written together: flushed at once, then each renamed into place.
        store_.begin_batch();
        settle_known();
        if (!report_.failed) take_new_cards();
        if (!report_.failed) write_new_entries();
        std::map<std::string, platform::FileInfo> versions;
        std::set<std::string> meddled;
        if (store_.end_batch(versions, &meddled) != 0) report_.failed = true;
        for (CardItem& item : kept_) {
            const auto it = versions.find(item.href);
            if (it == versions.end()) continue;
            item.modified_ns = it->second.modified_ns;
            item.inode = it->second.inode;
        }
        leave_to_next_run(meddled);
        if (!report_.failed) remove_cards_of_removed_entries();
        // A run that stopped short keeps the state the last whole run left: the next one
        // finds what this one wrote agreeing on both sides.
        if (report_.failed) return;
        store_.items() = std::move(kept_);
        store_.index();
        // A sync with nothing to do waits for no disk.
        if (cards_written_ && store_.sync_directory() != 0) report_.failed = true;
        if (!report_.failed && store_.save() != 0) report_.failed = true;
    }

  private:
    bool visible(char group) const { return group_visible(group, user_group_); }

    static bool agrees(const Record& from_card, const Record& entry) {
        return entries_agree(from_card.data(), entry.data());
    }

    bool read_book() {
        book_.reserve(store_.items().size() + 64);
        Record r;
        std::int16_t result = db_first(base_, r.data(), ar::kLength);
        for (; result == db_done; result = db_next(base_, r.data(), ar::kLength))
            book_.add_read(r);
        if (result < 0) return fail(result);
        return true;
    }

    bool list_collection() {
        std::vector<platform::DirectoryItem> items;
        if (platform::file_system().list_directory(store_.place().directory, items) != 0) {
            report_.failed = true;
            return false;
        }
        // What a run broken off left on the way: the book lock says no run writes now.
        store_.remove_own_partials(items);
        for (platform::DirectoryItem& item : items) {
            if (is_card_file(item)) files_.add(std::move(item));
        }
        files_.sort();
        // A file the state knows is no new card, whatever becomes of it.
        for (const CardItem& item : store_.items())
            files_.mark(item.href);
        return true;
    }

    bool fail(std::int16_t result) {
        report_.failed = true;
        report_.db_result = result;
        return false;
    }

    void name(SyncReport::Kind kind, int reason, std::string_view entry, std::string_view href,
              std::string_view other = {}) {
        ++report_.counts[kind];
        report_.named.push_back({kind, reason, std::string(without_padding(entry)),
                                 std::string(href), std::string(other)});
    }

    bool load(const std::string& href, CardFile& f) {
        CardItem probe;
        probe.href = href;
        if (!store_.read(probe, f.text) || !parse_card(f.text, f.card)) return false;
        Contact contact;
        RecordReport rr;
        if (!contact_of_card(f.text, contact)) return false;
        f.readable = true;
        f.has_group = contact.field(Direct::FLAG).has_value();
        f.has_mark = contact.field(Direct::MARK).has_value();
        f.named = record_of(contact, f.mapped.data(), rr);
        return true;
    }

    // The card's entry, keeping the group code and mark of the entry it changes where the
    // card does not say them.
    Record target_of(const CardFile& f, const Record* entry) const {
        Record t = f.mapped;
        if (entry != nullptr && !f.has_group)
            t[ar::kGroupCode.offset] = (*entry)[ar::kGroupCode.offset];
        if (entry != nullptr && !f.has_mark)
            t[ar::kClassificationMark.offset] = (*entry)[ar::kClassificationMark.offset];
        return t;
    }

    bool store_entry(Record r) {
        char key[64];
        std::memset(key, 0, sizeof key);
        std::memcpy(key, r.data(), ar::NAME.width);
        Record copy = r;
        const std::int16_t result = db_store(base_, key, copy.data(), ar::kLength);
        if (result < 0) return fail(result);
        book_.set(r);
        report_.book_written = true;
        return true;
    }

    bool delete_entry(const std::string& name) {
        char key[64];
        std::memset(key, 0, sizeof key);
        std::memcpy(key, name.data(), ar::NAME.width);
        const std::int16_t result = db_delete(base_, key);
        if (result < 0) return fail(result);
        book_.erase(name);
        report_.book_written = true;
        return true;
    }

    // The card into the item's file; over the file only if it is still the version this run
    // listed (another program's card written since stays).
    bool write_card(CardItem& item, Card card) {
        // A card without a UID gets one: vdirsyncer tells an item by it, and a server
        // takes no card without one.
        if (card_uid(card).empty()) {
            if (item.uid.empty()) item.uid = store_.new_uid();
            set_uid(card, item.uid);
        }
        if (item.uid.empty()) item.uid = card_uid(card);
        cards_written_ = true;
        if (store_.write(item, card_text(card), files_.find(item.href)) != 0) {
            report_.failed = true;
            return false;
        }
        return true;
    }

    void agree(CardItem& item, const Record& r) {
        item.name = std::string(r.data(), ar::NAME.width);
        item.record_hash = record_hash(r.data());
        item.tail_hash = tail_hash(r.data());
        item.group = r[ar::kGroupCode.offset];
    }

    void take_file_version(CardItem& item) {
        const platform::FileInfo* info = files_.find(item.href);
        if (info == nullptr) return;
        item.modified_ns = info->modified_ns;
        item.inode = info->inode;
    }

    // The book's entry into the card of the file f (already loaded), the other side's
    // card kept under a new UID in a file of its own.
    bool keep_both(CardItem& item, CardFile& f, const Record& entry, int reason) {
        Card copy = f.card;
        CardItem other;
        // A card without a UID: its copy is named after its file, so that a run again
        // finds the copy an earlier run broken off made.
        const std::string own = card_uid(f.card).empty() ? stem_of(item.href) : card_uid(f.card);
        // The first free name, or the one that an earlier run broken off after it wrote the
        // same copy took: a run again keeps one copy, not two.
        for (int n = 1;; ++n) {
            other.uid = own + "-conflict" + (n == 1 ? "" : "-" + std::to_string(n));
            other.href = store_.href_for(other.uid);
            set_uid(copy, other.uid);
            if (!platform::file_system().file_exists(store_.place().directory + "/" + other.href)) {
                if (!write_card(other, copy)) return false;
                break;
            }
            std::string there;
            if (store_.read(other, there) && there == card_text(copy)) break;
        }
        files_.mark(other.href);  // not a new card of this run
        const bool note_kept =
            put_fields(f.card, f.mapped.data(), entry.data(), card_version(f.card));
        agree(item, entry);
        if (!write_card(item, f.card)) return false;
        name(SyncReport::conflict, reason, item.name, item.href, other.href);
        if (note_kept) name(SyncReport::note_kept, kSyncNoteKept, item.name, item.href);
        return true;
    }

    // Cards the state knows of.
    void settle_known() {
        for (CardItem& item : store_.items()) {
            if (report_.failed) return;
            settle(item);
        }
    }

    void settle(CardItem item) {
        if (!visible(item.group)) {
            claim(item);
            return;
        }
        const platform::FileInfo* file = files_.find(item.href);
        const bool gone = file == nullptr;
        const bool file_changed =
            gone || file->modified_ns != item.modified_ns || file->inode != item.inode;
        const Record* entry = book_.find(item.name);
        const bool entry_gone = entry == nullptr;
        const bool entry_changed = entry_gone || record_hash(entry->data()) != item.record_hash;

        if (!file_changed && !entry_changed) {
            claim(item);
            return;
        }
        if (!file_changed) {
            if (entry_gone) {
                vanished_.push_back(
                    item);  // a rename, or a removal: told once the new entries are known
                return;
            }
            CardFile f;
            if (!load(item.href, f)) {
                unsettled(item, kSyncUnreadable);
                return;
            }
            const bool note_kept =
                put_fields(f.card, f.mapped.data(), entry->data(), card_version(f.card));
            // A change the card cannot show (blanks at the ends of a field) writes nothing.
            if (card_text(f.card) != f.text) {
                if (!write_card(item, f.card)) return;
                ++report_.counts[SyncReport::card_changed];
                if (note_kept) name(SyncReport::note_kept, kSyncNoteKept, item.name, item.href);
            }
            agree(item, *entry);
            claim(item);
            return;
        }
        if (gone) {
            if (entry_gone) return;  // removed on both sides
            if (!entry_changed) {
                if (!delete_entry(item.name)) return;
                ++report_.counts[SyncReport::to_book_removed];
                return;
            }
            // Changed in the book, removed in the collection: the card is written again.
            const Card card = new_card(entry->data(), item.uid, store_.version());
            if (!write_card(item, card)) return;
            agree(item, *entry);
            name(SyncReport::conflict, kSyncChangedDeleted, item.name, item.href);
            claim(item);
            return;
        }
        CardFile f;
        if (!load(item.href, f)) {
            unsettled(item, kSyncUnreadable);
            return;
        }
        if (!f.named) {
            unsettled(item, kSyncNoName);
            return;
        }
        const Record target = target_of(f, entry);
        const std::string new_name(target.data(), ar::NAME.width);
        if (entry_changed && !entry_gone && !agrees(target, *entry)) {
            if (!keep_both(item, f, *entry, kSyncBothChanged)) return;
            claim(item);
            return;
        }
        // The card's change goes into the book (nothing to do when both already agree).
        const Record* holder = book_.find(new_name);
        const bool in_step = holder != nullptr && agrees(target, *holder);
        if (new_name != item.name && holder != nullptr && (book_.claimed(new_name) || !in_step)) {
            unsettled(item, kSyncNameHeld);  // a rename onto another entry's name
            return;
        }
        if (!in_step) {
            if (!store_entry(target)) return;
            if (entry_gone) {
                name(SyncReport::conflict, kSyncDeletedChanged, new_name, item.href);
            } else {
                ++report_.counts[new_name == item.name ? SyncReport::to_book_changed
                                                       : SyncReport::to_book_renamed];
            }
        }
        if (new_name != item.name && !entry_gone) {
            if (!delete_entry(item.name)) return;
        }
        agree(item, *book_.find(new_name));
        take_file_version(item);
        if (card_uid(f.card).empty() && !write_card(item, f.card)) return;
        claim(item);
    }

    void unsettled(CardItem& item, int reason) {
        name(SyncReport::unsettled, reason, item.name, item.href);
        claim(item);  // as the last sync left it: looked at again next time
    }

    void claim(CardItem item) {
        book_.claim(item.name);
        files_.mark(item.href);
        kept_.push_back(std::move(item));
    }

    // Files the state does not know: cards made on the other side.
    void take_new_cards() {
        std::vector<std::pair<std::string, platform::FileInfo>> fresh;  // by name
        files_.each_unmarked([&](const std::string& href, const platform::FileInfo& info) {
            fresh.emplace_back(href, info);
            return true;
        });
        for (const auto& [href, info] : fresh) {
            if (report_.failed) return;
            take_new_card(href, info);
        }
    }

    void take_new_card(const std::string& href, const platform::FileInfo& info) {
        CardFile f;
        if (!load(href, f)) {
            name(SyncReport::unsettled, kSyncUnreadable, "", href);
            return;
        }
        if (!f.named) {
            name(SyncReport::unsettled, kSyncNoName, "", href);
            return;
        }
        CardItem item;
        item.href = href;
        item.uid = card_uid(f.card);
        item.modified_ns = info.modified_ns;
        item.inode = info.inode;
        const std::string new_name(f.mapped.data(), ar::NAME.width);
        const Record* holder = book_.find(new_name);
        const Record target = target_of(f, holder);
        if (!visible(target[ar::kGroupCode.offset]) ||
            (holder != nullptr && !visible((*holder)[ar::kGroupCode.offset]))) {
            ++report_.counts[SyncReport::hidden];
            return;
        }
        // The other side's card of a conflict (that a run broken off kept) is never taken
        // for the entry's own card, whatever order the files come in.
        if (holder != nullptr && (book_.claimed(new_name) || is_conflict_copy(item.uid))) {
            name(SyncReport::unsettled, kSyncNameHeld, new_name, href);
            return;
        }
        if (holder != nullptr) {
            const Record entry = *holder;
            if (agrees(target, entry)) {
                agree(item, entry);  // the same entry on both sides already
                if (card_uid(f.card).empty() && !write_card(item, f.card)) return;
            } else if (!keep_both(item, f, entry, kSyncBothAdded)) {
                return;
            }
            claim(item);
            return;
        }
        if (!store_entry(target)) return;
        ++report_.counts[SyncReport::to_book_added];
        agree(item, target);
        if (card_uid(f.card).empty() && !write_card(item, f.card)) return;
        claim(item);
    }

    // Entries without a card: a rename of a vanished one, or a new card.
    void write_new_entries() {
        std::map<std::uint64_t, std::size_t> by_tail;
        for (std::size_t i = 0; i < vanished_.size(); ++i)
            by_tail.emplace(vanished_[i].tail_hash, i);
        std::vector<bool> renamed(vanished_.size(), false);
        std::vector<Record> without_card;  // in key order
        book_.each_unclaimed([&](const Record& r) {
            if (visible(r[ar::kGroupCode.offset])) without_card.push_back(r);
            return true;
        });
        for (const Record& record : without_card) {
            if (report_.failed) return;
            const auto tail = by_tail.find(tail_hash(record.data()));
            if (tail != by_tail.end() && !renamed[tail->second]) {
                CardItem item = vanished_[tail->second];
                CardFile f;
                if (load(item.href, f)) {
                    renamed[tail->second] = true;
                    const bool note_kept =
                        put_fields(f.card, f.mapped.data(), record.data(), card_version(f.card));
                    if (!write_card(item, f.card)) return;
                    agree(item, record);
                    ++report_.counts[SyncReport::card_renamed];
                    if (note_kept) name(SyncReport::note_kept, kSyncNoteKept, item.name, item.href);
                    claim(item);
                    continue;
                }
            }
            CardItem item;
            item.uid = store_.new_uid();
            item.href = store_.href_for(item.uid);
            if (!write_card(item, new_card(record.data(), item.uid, store_.version()))) return;
            agree(item, record);
            ++report_.counts[SyncReport::card_added];
            claim(item);
        }
        std::vector<CardItem> left;
        for (std::size_t i = 0; i < vanished_.size(); ++i) {
            if (!renamed[i]) left.push_back(vanished_[i]);
        }
        vanished_ = std::move(left);
    }

    void remove_cards_of_removed_entries() {
        for (const CardItem& item : vanished_) {
            cards_written_ = true;
            const int removed = store_.remove_file(item, files_.find(item.href));
            if (removed == 1) {
                // Written by another program since this run looked: the next run sees it.
                kept_.push_back(item);
                name(SyncReport::changed_meanwhile, kSyncChangedMeanwhile, item.name, item.href);
                continue;
            }
            if (removed != 0) {
                report_.failed = true;
                kept_.push_back(item);
                return;
            }
            ++report_.counts[SyncReport::card_removed];
        }
    }

    // Cards another program wrote while this run ran, which it therefore did not write
    // over: their state goes back to what the last run left (none for a new file), so that
    // the next run finds them changed and settles them as any other change.
    void leave_to_next_run(const std::set<std::string>& hrefs) {
        for (const std::string& href : hrefs) {
            const auto at = std::find_if(kept_.begin(), kept_.end(),
                                         [&](const CardItem& i) { return i.href == href; });
            if (at == kept_.end()) continue;
            name(SyncReport::changed_meanwhile, kSyncChangedMeanwhile, at->name, href);
            if (const CardItem* before = store_.item_of_href(href)) {
                *at = *before;
            } else {
                kept_.erase(at);
            }
        }
    }

    // A UID that keep_both gives: "-conflict", or "-conflict-" and a number, at its end.
    static bool is_conflict_copy(std::string_view uid) {
        std::size_t end = uid.size();
        while (end > 0 && uid[end - 1] >= '0' && uid[end - 1] <= '9')
            --end;
        if (end < uid.size()) {
            if (end == 0 || uid[end - 1] != '-') return false;
            --end;
        }
        return uid.substr(0, end).ends_with("-conflict");
    }

    static std::string stem_of(const std::string& href) {
        return href.size() > 4 ? href.substr(0, href.size() - 4) : href;
    }

  private:
    CardStore& store_;
    const char* base_;
    char user_group_;
    SyncReport& report_;
    BookEntries book_;
    CardFiles files_;
    std::vector<CardItem> kept_;      // the state after this run
    std::vector<CardItem> vanished_;  // cards of entries gone from the book
    bool cards_written_ = false;
};

}  // namespace

bool entries_agree(const char* from_card, const char* entry) {
    if (same_entry(from_card, entry)) return true;
    Contact contact;
    if (!contact_of_card(card_text(new_card(entry, "x", "3.0")), contact)) return false;
    Record through;
    RecordReport report;
    return record_of(contact, through.data(), report) && same_entry(from_card, through.data());
}

long SyncReport::left() const {
    long n = counts[unsettled];
    for (const Named& named_card : named) {
        if (named_card.reason == kSyncBothChanged || named_card.reason == kSyncBothAdded) ++n;
    }
    return n;
}

void sync_book(CardStore& store, const char* address_base, char user_group, SyncReport& report) {
    Sync sync(store, address_base, user_group, report);
    sync.run();
}

}  // namespace zor
