// One card of a vCard file or one row of a CSV file, as the interchange reads it from
// another address book: its parts in UTF-8, before they become the fields of an entry
// (contact_record.h).  What no field of the entry takes (e-mail addresses, photos,
// birthdays ...) is not kept.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "interchange/interchange_text.h"

namespace zor {

// Kinds of telephone numbers, as vCard's TYPE names them (and CSV columns mean them).
namespace phone_type {
inline constexpr unsigned kVoice = 1, kHome = 2, kWork = 4, kCell = 8, kFax = 16, kPref = 32;
}

struct Phone {
    std::string number;
    unsigned types = 0;
    int rank = 0;  // lower first where several could be the telephone number
};

// The parts of a vCard ADR, in its order.
struct PostalAddress {
    std::string pobox, extended, street, locality, region, code, country;
    bool pref = false;
    bool empty() const {
        for (const std::string* part :
             {&pobox, &extended, &street, &locality, &region, &code, &country}) {
            if (!trimmed(*part).empty()) return false;
        }
        return true;
    }
};

// The entry's fields that a card or row can give as they are (our own CSV layout, the
// columns of --columns, our vCard extensions): they win over what the parts would make.
enum class Direct { NAME, TEL, FAX, NO, ADR1, ADR2, ETC1, ETC2, FLAG, MARK, kCount };

struct Contact {
    long line = 0;                          // where the card or row begins in its file
    std::string formatted_name;             // FN
    std::string family, given, additional;  // N
    std::string organisation;               // ORG: the name of a card that has no other
    std::string yomi;                       // SORT-STRING, or the reading of the whole name
    std::string yomi_family, yomi_given;    // X-PHONETIC-*, X-IRMC-N
    std::vector<Phone> phones;
    std::vector<PostalAddress> addresses;
    std::vector<std::string> notes;
    std::array<std::optional<std::string>, static_cast<int>(Direct::kCount)> direct;

    // Empty again, keeping what the strings hold room for (a reader fills one per card).
    void clear() {
        line = 0;
        for (std::string* s : {&formatted_name, &family, &given, &additional, &organisation, &yomi,
                               &yomi_family, &yomi_given}) {
            s->clear();
        }
        phones.clear();
        addresses.clear();
        notes.clear();
        for (auto& d : direct)
            d.reset();
    }

    std::optional<std::string>& field(Direct d) { return direct[static_cast<int>(d)]; }
    const std::optional<std::string>& field(Direct d) const { return direct[static_cast<int>(d)]; }
};

// Where the readers hand each card or row, and each one they could not read.
class ContactSink {
  public:
    virtual ~ContactSink() = default;
    virtual void contact(Contact& c) = 0;
    // line: the line of the fault; reason: Shift-JIS text (messages.h).
    virtual void bad(long line, const std::string& reason) = 0;
};

}  // namespace zor
