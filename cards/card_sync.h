// Bringing a book and a card collection into step, both ways (zorbat --sync): what changed
// on each side since the last sync is told by the collection's state (card_store.h), and
// each change goes to the other side with the mapping of zorbat --import:
//
//   - an entry added, changed or removed in the book writes, updates or removes its card;
//     a changed entry rewrites only the properties of its changed fields;
//   - an entry removed and one added with the same other fields is a rename: the card
//     keeps its file and its UID;
//   - a card added, changed or removed in the collection adds, changes or removes the
//     entry; a card without X-ZORLAN-GROUP or X-ZORLAN-MARK keeps the entry's;
//   - both sides changed: nothing is lost.  The book's entry stays and goes into the
//     card; the other side's card is kept as it was under a new UID (a file of its own),
//     named in the report, and stays unsettled while the book holds its name;
//   - a card that cannot be an entry (unreadable, no name, a name the book holds under
//     another card) stays as it is and is named;
//   - an entry of a group the run cannot see, and its card, are left alone;
//   - a card that another program writes while the sync runs is not written over: it
//     stays as that program left it, for the next sync.
//
// Each step is written so that a run broken off anywhere and run again ends in step: a
// card and an entry that agree are taken as one, whichever side wrote last.
#pragma once

#include <string>
#include <vector>

#include "cards/card_store.h"

namespace zor {

struct SyncReport {
    enum Kind {
        to_book_added,
        to_book_changed,
        to_book_renamed,
        to_book_removed,
        card_added,
        card_changed,
        card_renamed,
        card_removed,
        conflict,
        unsettled,
        hidden,
        note_kept,          // a long note rewritten from the remarks, kept whole beside it
        changed_meanwhile,  // a card another program wrote during the run: left for the next
        kKinds
    };
    long counts[kKinds] = {};
    struct Named {
        Kind kind;
        int reason;         // a SyncReason
        std::string name;   // the entry's name (Shift-JIS) when there is one
        std::string href;   // the card's file
        std::string other;  // conflicts: the file that keeps the other side's card
    };
    std::vector<Named> named;
    // Cards the run left for the user: unsettled ones, and the other side's cards that
    // conflicts kept under a new UID (they stay unsettled while the book holds the name).
    long left() const;
    bool failed = false;        // a write of the book or the collection failed: the run stopped
    bool book_written = false;  // an entry was stored or deleted: the book wants its flush
    int db_result = 0;          // the engine's result when the book failed
};

// Why a card is named.
enum SyncReason {
    kSyncBothChanged,       // conflict: both sides changed
    kSyncChangedDeleted,    // conflict: changed in the book, removed in the collection
    kSyncDeletedChanged,    // conflict: removed in the book, changed in the collection
    kSyncBothAdded,         // conflict: a new card and an entry without one share the name
    kSyncUnreadable,        // not one readable card
    kSyncNoName,            // gives no name
    kSyncNameHeld,          // the name is another card's entry
    kSyncNoteKept,          // the remarks rewrote a longer note: kept as X-ZORLAN-FORMER-NOTE
    kSyncChangedMeanwhile,  // another program wrote the card while the sync ran
};

// Whether the entry a card gives (from_card) and the book's entry say the same: as they
// are (blanks at the ends of a value aside), or once the book's entry has gone through a
// card (which gives IBM's kanji back in NEC's codes, as an import does).
bool entries_agree(const char* from_card, const char* entry);

// user_group: the group the run can see besides the open entries (a blank: none).
// address_base: the address database, open.
void sync_book(CardStore& store, const char* address_base, char user_group, SyncReport& report);

}  // namespace zor
