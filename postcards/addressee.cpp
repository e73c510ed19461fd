#include "postcards/addressee.h"

#include "book/address_record.h"
#include "platform/os/sjis.h"
#include "postcards/vertical_form.h"

namespace zor::postcards {

namespace {

namespace ar = address_record;

std::string field(const ar::Entry& entry, RecordField f) {
    for (int k = 0; k < ar::kTextFieldCount; ++k) {
        if (ar::kTextFields[k].offset == f.offset) return std::string(trim_blanks(entry.text[k]));
    }
    return "";
}

constexpr std::string_view kJointMark = "連名";

}  // namespace

PersonName person_name(std::string_view sjis) {
    const std::string_view name = trim_blanks(sjis);
    PersonName person;
    for (std::size_t i = 0; i < name.size();
         i += platform::sjis::is_double_byte_at(name, i) ? 2 : 1) {
        if (blank_at(name, i) == 0) continue;
        person.family = std::string(trim_blanks(name.substr(0, i)));
        person.given = std::string(trim_blanks(name.substr(i)));
        return person;
    }
    person.family = std::string(name);
    return person;
}

bool joint_names(std::string_view remark, std::vector<PersonName>& names) {
    std::string_view text = trim_blanks(remark);
    if (!text.starts_with(kJointMark)) return false;
    text = trim_blanks(text.substr(kJointMark.size()));
    if (text.starts_with(":")) {
        text.remove_prefix(1);
    } else if (text.starts_with("：")) {
        text.remove_prefix(2);
    } else {
        return false;
    }
    names.clear();
    std::size_t start = 0, i = 0;
    auto take = [&](std::size_t end) {
        const std::string_view part = trim_blanks(text.substr(start, end - start));
        if (part.empty()) return;
        PersonName person = person_name(part);
        if (person.given.empty()) std::swap(person.family, person.given);
        names.push_back(std::move(person));
    };
    while (i < text.size()) {
        std::size_t separator = 0;
        if (text[i] == ',') separator = 1;
        if (text.substr(i, 2) == "、" || text.substr(i, 2) == "，") separator = 2;
        if (separator != 0) {
            take(i);
            i += separator;
            start = i;
            continue;
        }
        i += platform::sjis::is_double_byte_at(text, i) ? 2 : 1;
    }
    take(text.size());
    return true;
}

CodeForm postal_code_digits(std::string_view code, std::string& digits) {
    digits.clear();
    const std::string_view text = trim_blanks(code);
    if (text.empty()) return CodeForm::none;
    std::size_t i = 0;
    bool other = false;
    while (i < text.size()) {
        if (platform::sjis::is_double_byte_at(text, i)) {
            const unsigned lead = static_cast<unsigned char>(text[i]);
            const unsigned trail = static_cast<unsigned char>(text[i + 1]);
            const std::string_view ch = text.substr(i, 2);
            if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) {
                digits.push_back(static_cast<char>('0' + (trail - 0x4F)));
            } else if (ch != "〒" && ch != "－" && ch != "ー" && ch != "‐" && ch != "―" &&
                       ch != "　") {
                other = true;
            }
            i += 2;
            continue;
        }
        const char c = text[i++];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (c != '-' && c != ' ') {
            other = true;
        }
    }
    const std::size_t n = digits.size();
    if (other || (n != 7 && n != 5 && n != 3)) return CodeForm::other;
    return CodeForm::digits;
}

Addressee addressee_of(const char* record) {
    const ar::Entry entry = ar::decode(record);
    Addressee a;
    a.key = field(entry, ar::NAME);
    a.name = person_name(a.key);
    a.code = field(entry, ar::NO);
    a.adr1 = field(entry, ar::ADR1);
    a.adr2 = field(entry, ar::ADR2);
    for (RecordField remark : {ar::ETC1, ar::ETC2}) {
        if (joint_names(field(entry, remark), a.joint)) break;
    }
    return a;
}

}  // namespace zor::postcards
