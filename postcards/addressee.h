// Whom a card goes to, read from an address record: the name parted into family and
// given name at its first blank, the joint names (連名), the postal code and the two
// address lines, each without the blanks that pad it.
//
// Joint names come from a remark line (ETC1 or ETC2) that begins with 連名 and a colon,
// half-width or full-width, followed by the names parted by 、 or a comma:
//
//     連名:花子、一郎          two more names of the same family
//     連名：佐藤 花子           a name of its own family (family and given name)
//
// A joint name without a blank is a given name of the entry's family.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor::postcards {

struct PersonName {
    std::string family;  // Shift-JIS; the whole name when it has no blank
    std::string given;   // empty when the name has no blank (or for a joint given name:
                         // then family is empty and given holds it)
};

struct Addressee {
    std::string key;  // NAME as stored, for the messages
    PersonName name;
    std::vector<PersonName> joint;
    std::string code;  // NO without its padding
    std::string adr1, adr2;
};

Addressee addressee_of(const char* record);

// A name parted at its first blank.
PersonName person_name(std::string_view sjis);

// The joint names of a remark line of the form above; false when it is not one.
bool joint_names(std::string_view remark, std::vector<PersonName>& names);

// The digits of a postal code: "1000001" from "100-0001", "〒100-0001", "１００－０００１".
enum class CodeForm {
    none,    // blanks only
    digits,  // 7 digits, or the 3 or 5 of an old code
    other,   // anything else: a foreign code, letters, a wrong count of digits
};
CodeForm postal_code_digits(std::string_view code, std::string& digits);

}  // namespace zor::postcards
