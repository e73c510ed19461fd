/*
 * Appends one vCard property after another for the options that are set, turning each value from
 * Shift-JIS into UTF-8 and escaping it before it joins the card, so that the separators written
 * here stay structure.
 */
#include "zorbat/shell/entry_card.h"

#include "interchange/vcard_card.h"
#include "platform/os/charset.h"

namespace zorbat {

using zor::escaped_text;

namespace {

std::string utf8_of(const std::string& sjis) {
    return platform::charset::sjis_to_utf8(sjis);
}

void add_line(std::string& card, std::string_view name, const std::string& value_sjis) {
    card += name;
    card += ':';
    card += escaped_text(utf8_of(value_sjis));
    card += "\r\n";
}

}  // namespace

std::string card_of_options(const EntryOptions& o) {
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    if (o.name) add_line(card, "FN", *o.name);
    if (o.reading) {
        const std::string& reading = *o.reading;
        // Without a blank, npos makes substr take the whole reading and no first name is written;
        // "A  B" gives A and B, and "A " only A.
        const std::size_t blank = reading.find(' ');
        add_line(card, "X-PHONETIC-LAST-NAME", reading.substr(0, blank));
        if (blank != std::string::npos) {
            const std::size_t given = reading.find_first_not_of(' ', blank);
            if (given != std::string::npos)
                add_line(card, "X-PHONETIC-FIRST-NAME", reading.substr(given));
        }
    }
    if (o.tel) add_line(card, "TEL;TYPE=VOICE", *o.tel);
    if (o.fax) add_line(card, "TEL;TYPE=FAX", *o.fax);
    if (o.postal || o.address || o.address2) {
        // An absent part becomes an empty component, so the others keep their places: a postal
        // code alone gives ADR:;;;;;code;.
        card += "ADR:;" + escaped_text(utf8_of(o.address2.value_or(""))) + ";" +
                escaped_text(utf8_of(o.address.value_or(""))) + ";;;" +
                escaped_text(utf8_of(o.postal.value_or(""))) + ";\r\n";
    }
    if (!o.notes.empty()) {
        std::string notes;
        for (const std::string& note : o.notes) {
            if (!notes.empty()) notes += '\n';
            notes += note;
        }
        add_line(card, "NOTE", notes);
    }
    for (const std::string& email : o.emails)
        add_line(card, "EMAIL;TYPE=INTERNET", email);
    if (o.mark) add_line(card, "X-ZORLAN-MARK", *o.mark);
    if (o.group) add_line(card, "X-ZORLAN-GROUP", *o.group);
    // add_sender searches backwards for this END:VCARD to insert its address line before it.
    card += "END:VCARD\r\n";
    return card;
}

}  // namespace zorbat
