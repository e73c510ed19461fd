// The cards of a vCard file that zorbat --import took into the book, kept whole in the card
// store, so that what the entry has no place for (e-mail addresses, birthdays, further
// numbers ...) is not lost on the way in.  A card is kept when the book's entry of its name
// is what the card gives (the import stored it): as a new card of the store, or over the
// entry's card when that card is as the last sync left it (a card changed since is left
// for the sync, which keeps both).  Cards that are not UTF-8, and vCard 2.1 cards, are not
// kept: the sync writes the entry's own card for them.
#pragma once

#include <string_view>

#include "cards/card_store.h"

namespace zor {

// address_base: the address database, open.  The number of cards kept, or -1 when a card
// could not be written (the state is then as it was).
long keep_imported_cards(CardStore& store, const char* address_base, std::string_view text);

}  // namespace zor
