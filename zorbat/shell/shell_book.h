// The book as the shell interface reads it: the entries a run may see (the open ones and
// those of the group that ZORLAN_PASSWORD unlocks; the frequently-used view of zorlan plays
// no part), in key order, each with the texts a query looks in (entry_match.h) and what its
// card in the card store (cards/card_store.h) holds: the reading, the e-mail addresses,
// further numbers, every property.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/address_record.h"
#include "cards/card_store.h"
#include "zorbat/shell/entry_match.h"

namespace zorbat {

// A property of an entry's card, its value without the escapes of vCard.
struct CardLine {
    std::string group, name, params, value;
};

struct ShellEntry {
    char record[zor::address_record::kLength];
    EntryTexts texts;  // numbers: TEL and FAX, then the card's further numbers
    // Beside texts.emails, one for each: the address's TYPE words ("work", "home,pref").
    std::vector<std::string> email_kinds;
    // Beside texts.numbers: "voice" for TEL, "fax" for FAX, the TYPE of a card's number.
    std::vector<std::string> number_kinds;
    std::size_t field_numbers = 0;  // of texts.numbers, those of the TEL and FAX fields
    bool has_card = false;
    std::vector<CardLine> card;  // every property, VERSION and UID included
};

class ShellBook {
  public:
    // address_base: the address database; data_dir: the directory of the book and its card
    // store ("" or ending in a separator); user_group: the group the run may see besides the
    // open entries (a blank: none).
    ShellBook(std::string address_base, std::string_view data_dir, char user_group);
    ~ShellBook();
    ShellBook(const ShellBook&) = delete;
    ShellBook& operator=(const ShellBook&) = delete;

    // Opens the address database, and the card store where there is one; false (reported)
    // when the book cannot be opened.  create: a missing book is made (for a job that adds
    // an entry), else it is a failure.
    bool open(bool create);
    // Hands each entry the run may see to visit, in key order, until visit returns false.
    // The engine's result: db_no_entry at the end, negative (reported) on a failure.
    std::int16_t each(const std::function<bool(const ShellEntry&)>& visit);

    const std::string& address_base() const { return address_base_; }
    char user_group() const { return user_group_; }
    // The card store, open (and made when missing) for a job that keeps it in step; false
    // (reported) when it cannot be.
    bool open_cards_for_change();
    zor::CardStore& cards() { return cards_; }

  private:
    void fill_texts(ShellEntry& entry);
    void fill_from_card(ShellEntry& entry, const zor::Card& card);

    std::string address_base_;
    char user_group_;
    bool open_ = false;
    zor::CardStore cards_;
    bool cards_read_ = false;  // the store's state is read: its cards can be looked up
};

// A field of a record in UTF-8, without its padding; each byte that is no character of
// code page 932 becomes 〓.
std::string field_text(const char* record, zor::RecordField field);

}  // namespace zorbat
