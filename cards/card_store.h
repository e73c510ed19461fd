// The card store of a book: a vdir collection beside the databases (data directory +
// "CARDS", one .vcf file per entry) holding each entry's whole card, the fields the entry
// has and every property it has no place for, kept as they came; and, beside it, the state
// that the last sync left ("CARDS.SYN"): for every card, its file as vdirsyncer tells one
// (modification time and inode), its UID, and the entry it belongs to as it was (name,
// group code and the hashes of its record).  docs/sync.md tells the rules.
//
// The programs that change an entry keep its card in step through keep_entry and
// drop_entry, which write the card and the state together, so that the next sync takes
// neither side for changed:
//
//   CardStore store(CardStore::of_book(data_dir));
//   store.open(true);
//   store.keep_entry(record);          // after db_store of a new or changed entry
//   store.keep_entry(record, old);     // after a rename: the card and its UID stay
//   store.drop_entry(name);            // after db_delete
//   store.save();
//
// and read an entry's card with card_of (e-mail addresses: card_values(card, "EMAIL");
// the reading: reading_of).  Files are written as vdir wants: into a .tmp file of the
// collection (named ".zorlan.tmp", so that a sync tells its own leftovers from other
// programs' files), flushed, then renamed over the card.  A new card gets a random UID
// (nothing in the collection spells an entry's name) and its file is named after it.  The
// collection is made for its owner alone.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interchange/vcard_card.h"
#include "platform/os/file_system.h"

namespace zor {

// One card of the collection as the last sync (or keep_entry) left it.
struct CardItem {
    std::string href;  // the file's name in the collection
    std::string uid;
    std::int64_t modified_ns = 0;  // the file as it was then
    std::uint64_t inode = 0;
    std::string name;               // the entry's NAME, 24 bytes as stored (Shift-JIS, padded)
    std::uint64_t record_hash = 0;  // of the entry's 384 bytes then
    std::uint64_t tail_hash = 0;    // of all but its name: what a rename keeps
    char group = ' ';               // the entry's group code then
};

// What tells an entry's record from another: over all of it, and over all but the name.
std::uint64_t record_hash(const char* record);
std::uint64_t tail_hash(const char* record);

class CardStore {
  public:
    struct Place {
        std::string directory;  // the collection, without a separator at the end
        std::string state;      // its state file
    };
    // The book's own card store; data_dir is the dbms prefix ("" or ending in a separator).
    static Place of_book(std::string_view data_dir);
    // Another collection (zorbat --sync DIR): its state beside the book, named after it.
    static Place of_collection(std::string_view data_dir, std::string_view directory);

    explicit CardStore(Place place);

    // Reads the state (none yet: empty).  create: makes the collection (this user's alone)
    // and its displayname when missing.  0, or -1 when the state cannot be read or the
    // collection not made.
    int open(bool create, std::string_view displayname = "zorlan");
    // Writes the state whole (a .tmp file, flushed, renamed); 0 or -1.
    int save();
    bool exists() const;

    const Place& place() const { return place_; }
    // The vCard version of the cards this store makes: "3.0" unless set to "4.0".
    const std::string& version() const { return version_; }
    void set_version(std::string_view version) { version_ = std::string(version); }

    std::vector<CardItem>& items() { return items_; }
    CardItem* item_of_name(std::string_view name);  // the 24 stored bytes, or fewer
    CardItem* item_of_href(std::string_view href);
    void index();  // after items() changed from outside
    // Takes the item (its name, file and UID) into the index: after adding one item.
    void index_item(std::size_t i);

    // The whole text of an item's file; false when it cannot be read.
    bool read(const CardItem& item, std::string& text);
    // The card of the entry of that name; false when it has none (or it cannot be read).
    bool card_of(std::string_view name, Card& card);
    // The reading the card gives (X-PHONETIC-*, SORT-STRING or SOUND;X-IRMC-N), UTF-8.
    static std::string reading_of(const Card& card);

    // Writes text as the item's file and takes the file's new version into the item.  In
    // a batch the file takes its place only at end_batch (its version is told there), and
    // only if the file is still as unchanged says (the version the caller read), so that
    // what another program wrote meanwhile is not written over.
    int write(CardItem& item, std::string_view text, const platform::FileInfo* unchanged = nullptr);
    // Many cards at once: each written into its .tmp file, all flushed together, then each
    // renamed over its card in the order written, and the directory flushed.  versions
    // gets the new version of each file written, by its name; changed_meanwhile the names
    // of those left as another program made them since.  0 or -1.
    void begin_batch();
    int end_batch(std::map<std::string, platform::FileInfo>& versions,
                  std::set<std::string>* changed_meanwhile = nullptr);
    // Removes the item's file (a file already gone is no failure): 0, -1, or 1 when the
    // file is no longer as unchanged says (it stays).
    int remove_file(const CardItem& item, const platform::FileInfo* unchanged = nullptr);
    // A UID for a new card: random (version 4 UUID), none that a card of the collection has;
    // and the file name for a UID.
    std::string new_uid();
    std::string href_for(std::string_view uid);
    // Whether a file of the collection is what a write of this store leaves when it is
    // broken off (the card store's own .tmp names), and removing those of the listing
    // that are this user's plain files: other programs' files stay, whatever their names.
    static bool own_partial(std::string_view name);
    void remove_own_partials(const std::vector<platform::DirectoryItem>& listing);
    // Flushes the collection's directory (files made, renamed or removed in it).
    int sync_directory();

    // Keeping the card in step with an entry changed outside a sync: the card is written
    // (an existing card keeps every property the entry has no place for) and the state
    // says both sides agree.  previous: the name the entry had, for a rename.  0 or -1.
    int keep_entry(const char* record, std::string_view previous = {});
    int drop_entry(std::string_view name);

  private:
    Place place_;
    std::string version_ = "3.0";
    std::vector<CardItem> items_;
    std::string saved_;  // the state as it is in its file
    std::unordered_map<std::string, std::size_t> by_name_, by_href_;
    std::unordered_set<std::string> uids_;
    bool indexed_ = false;
    void build_index();
    bool batch_ = false;
    struct Pending {
        std::string href;
        bool checked = false;  // only if the file is still as below
        platform::FileInfo unchanged;
    };
    std::vector<Pending> pending_;  // written in the batch, in order
    std::set<std::string> pending_set_;
};

}  // namespace zor
