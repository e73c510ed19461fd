// One vCard as the card store keeps it: a list of properties, each as it came (its lines,
// folds included), so that a card written back keeps byte for byte what nobody changed;
// and the edits that put an entry's fields into a card, touching only the properties that
// carry a field that changed (docs/sync.md):
//
//   NAME      FN, and N split at the first blank (family first for Japanese)
//   TEL, FAX  the TEL the entry took its number from (a preferred one first), else a new one
//   NO, ADR1, ADR2   the first ADR (a preferred one first): ;ADR2;ADR1;;;NO;
//   ETC1, ETC2       the reading (X-PHONETIC-*, SORT-STRING, SOUND;X-IRMC-N) when the card
//                    has one and ETC1 held it, then NOTE (a longer note is never lost:
//                    what a remark left alone stays whole, a former note is kept)
//   FLAG, MARK       X-ZORLAN-GROUP, X-ZORLAN-MARK
//
// A card this store writes always carries its reading the way phones read it:
// X-PHONETIC-LAST-NAME and X-PHONETIC-FIRST-NAME, and in 4.0 SORT-AS on N.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interchange/contact.h"

namespace zor {

struct CardProperty {
    std::string raw;     // the lines as they came, line ends included; empty once changed
    std::string group;   // "item1" of item1.TEL, without the dot
    std::string name;    // upper case
    std::string params;  // as written after the name, ";TYPE=HOME;PREF=1"
    std::string value;   // as written (escaped), unfolded
};

struct Card {
    std::vector<CardProperty> properties;  // BEGIN and END left out, VERSION kept
};

// The one card of a vdir item; false when the text holds no card, more than one, or a
// line that is no property.
bool parse_card(std::string_view text, Card& card);

// The card as a vdir item: CR LF line ends, changed properties folded at 75 bytes (never
// inside a UTF-8 character).
std::string card_text(const Card& card);

// The unescaped value of the first property of the name, or "".
std::string card_value(const Card& card, std::string_view name);
// The unescaped values of every property of the name, in card order (EMAIL, TEL ...).
std::vector<std::string> card_values(const Card& card, std::string_view name);
// Replaces the value (already escaped) of the first property of the name, or adds one.
void set_card_value(Card& card, std::string_view name, std::string_view escaped);

std::string card_uid(const Card& card);
// Gives the card the UID: replaces its UID, or puts one after VERSION.
void set_uid(Card& card, std::string_view uid);
std::string card_version(const Card& card);  // "3.0", "4.0", "2.1" or ""

// The contact of a card, as zorbat --import reads it.
bool contact_of_card(std::string_view text, Contact& contact);

// Text escaped for a vCard value (\\ \n \, \;).
std::string escaped_text(std::string_view utf8);

// Puts the fields of record (384 bytes) into the card where they differ from those of
// mapped, what the card gives now (a record of blanks for a new card): only the
// properties that carry a changed field are rewritten.  version: the card's own.  True
// when a remark rewrote a note that it held only in part: the note as it was is then kept
// in the card as X-ZORLAN-FORMER-NOTE.
bool put_fields(Card& card, const char* mapped, const char* record, std::string_view version);

// A new card for record: VERSION, UID, then its fields.
Card new_card(const char* record, std::string_view uid, std::string_view version);

// Adds X-PHONETIC-* for a reading given only as SORT-STRING or SOUND;X-IRMC-N, and in a
// 4.0 card SORT-AS on N; true when something was added.
bool put_readings(Card& card);

}  // namespace zor
