// One postcard's address side (docs/postcards.md has the picture):
//
//   - the addressee's postal code in Japan Post's seven boxes (japan_post.h), the boxes
//     drawn in vermilion unless the cards have them printed;
//   - a Japanese address in vertical columns from the right under the boxes: the first
//     line in the first column, the second line in the next one, two cells lower; a
//     line too long for its column first makes the type smaller (from 6 mm down to
//     4.5 mm), then goes on in the next column, and the type gets smaller again (down to
//     3 mm) until the address fits two columns;
//   - the name in the middle, largest (at most 11 mm), with the honorific; joint names
//     to its left, each with its own honorific on the same row;
//   - the sender at the lower left;
//   - an address in Latin letters horizontally instead: name, joint names, the address
//     lines and a postal code that is no Japanese one, from the left.
//
// What the card cannot take is said in the notes; a card that cannot be printed right is
// not printed at all (a card printed wrong is a card lost).
#pragma once

#include <string>
#include <vector>

#include "postcards/addressee.h"
#include "postcards/japan_post.h"
#include "postcards/page.h"
#include "postcards/text_measure.h"

namespace zor::postcards {

struct Sender {
    PersonName name;
    std::vector<PersonName> joint;
    std::string code, adr1, adr2;
    bool empty() const { return name.family.empty() && name.given.empty() && adr1.empty(); }
};

struct CardStyle {
    std::string honorific = "様";
    bool boxes = true;  // draw the boxes (false: the cards have them printed)
    japan_post::BoxRow sender_boxes = japan_post::kSenderBoxes;
};

// At most this many joint names go on a card, beside the entry's own name.
inline constexpr std::size_t kMostJointNames = 3;
// A name set smaller than this is worth a note.
inline constexpr double kSmallestGoodNameSize = 6.0;

enum class Note {
    no_postal_code,          // printed with empty boxes
    unreadable_postal_code,  // printed with empty boxes (a Latin address: the code as a line)
    no_address,              // not printed
    address_too_long,        // not printed: more than two columns at the smallest type
    small_name,              // printed, the name smaller than kSmallestGoodNameSize
    too_many_joint_names,    // printed with the first kMostJointNames
};

struct CardResult {
    bool printed = false;
    std::vector<Note> notes;
    double name_size = 0;
    double address_size = 0;
};

// What every card has alike, laid out once: the addressee's boxes and the sender (text and
// boxes); false when the sender does not fit its place at the smallest type.  An empty
// sender gives the boxes alone.
bool lay_out_card_common(const Sender& sender, const CardStyle& style, Page& common);

// The card of one addressee into page (a new page of the card's size, with common under
// its own contents).
CardResult lay_out_postcard(const Addressee& to, const std::shared_ptr<const Page>& common,
                            const CardStyle& style, TextMeasure& measure, Page& page);

// The places that the layout keeps to, for the tests and the documentation.
namespace card_area {
inline constexpr double kAddressTop = 26.0, kAddressBottom = 134.0, kAddressRight = 92.0;
inline constexpr double kAddressLargest = 6.0, kAddressSmallest = 3.0;
// Down to this size the type gets smaller before a line is continued in a second column.
inline constexpr double kAddressWholeLines = 4.5;
inline constexpr double kNameTop = 32.0, kNameBottom = 128.0, kNameCentre = 50.0;
inline constexpr double kNameWidth = 30.0, kNameLargest = 11.0;
inline constexpr double kSenderLeft = 6.0, kSenderRight = 32.0;
inline constexpr double kSenderTop = 74.0, kSenderBottom = 130.0;
inline constexpr double kCodeDigitSize = 6.0, kSenderDigitSize = 3.0;
// A Latin address: lines from here, as wide as this.
inline constexpr double kLatinLeft = 16.0, kLatinTop = 40.0, kLatinWidth = 76.0;
inline constexpr double kLatinBottom = 128.0;
}  // namespace card_area

}  // namespace zor::postcards
