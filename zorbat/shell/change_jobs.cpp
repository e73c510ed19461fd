// zorbat --add, --delete and --add-from: one entry into the book or out of it, as zorlan's
// registration and deletion make them: a name the book holds (seen by this run or not) is
// refused with zorlan's words, the entry is stored or deleted through the engine and the
// book flushed to the disk before the job says it is done.
#include <cstring>
#include <vector>

#include "cards/imported_cards.h"
#include "db/book_lock.h"
#include "db/engine.h"
#include "db/sync.h"
#include "interchange/contact_record.h"
#include "interchange/vcard_card.h"
#include "interchange/vcard_reader.h"
#include "platform/os/charset.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/sjis.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/shell/entry_card.h"
#include "zorbat/shell/jobs.h"
#include "zorbat/shell/mail_sender.h"
#include "zorbat/shell/named_entry.h"
#include "zorbat/shell/text_fold.h"

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;
using platform::err_printf;
using platform::out_printf;

constexpr int kKeyBytes = ar::NAME.width;

// The cards of a text, and what could not be read of it.
class Cards final : public ContactSink {
  public:
    void contact(Contact& c) override { contacts.push_back(c); }
    void bad(long line, const std::string& reason) override {
        err_printf(kMsgSkippedEntry, kStandardInputName, line, reason.c_str());
        ++bad_count;
    }
    std::vector<Contact> contacts;
    long bad_count = 0;
};

// The name of a record as messages show it.
std::string shown_name(const char* record) {
    std::string_view name(record + ar::NAME.offset, kKeyBytes);
    while (!name.empty() && name.back() == ar::kFill)
        name.remove_suffix(1);
    return platform::charset::shown_text(name);
}

// The option that gives a field, for a value too long for it.
const char* option_of_field(int field, const EntryOptions& options) {
    switch (static_cast<Direct>(field)) {
        case Direct::NAME:
            return "--name";
        case Direct::TEL:
            return "--tel";
        case Direct::FAX:
            return "--fax";
        case Direct::NO:
            return "--postal";
        case Direct::ADR1:
            return "--address";
        case Direct::ADR2:
            return "--address2";
        case Direct::ETC1:
            return options.reading ? "--reading" : "--note";
        case Direct::ETC2:
            return "--note";
        case Direct::FLAG:
            return "--group";
        case Direct::MARK:
            return "--mark";
        case Direct::kCount:
            break;
    }
    return "";
}

int field_width(int field) {
    static constexpr RecordField kFields[kContactFields] = {
        ar::NAME, ar::TEL,  ar::FAX,  ar::NO,         ar::ADR1,
        ar::ADR2, ar::ETC1, ar::ETC2, ar::kGroupCode, ar::kClassificationMark};
    return kFields[field].width;
}

// Whether the book holds an entry of the record's name, whoever may see it: a key scan
// over the whole book, as zorlan's registration asks.  The engine's result.
std::int16_t find_name(const char* base, const char* record) {
    char key[kKeyBytes + 1] = {};
    std::memcpy(key, record + ar::NAME.offset, kKeyBytes);
    char scratch[ar::kLength] = {};  // all zero: a key scan
    return db_find(base, key, scratch, ar::kLength);
}

bool flushed(const char* base) {
    const std::int16_t synced = db_sync(base);
    if (synced >= 0) return true;
    err_printf(kMsgShellNotFlushed, base, synced);
    return false;
}

bool cards_failed(ShellBook& book) {
    err_printf(kMsgShellCards, book.cards().place().directory.c_str(),
               book.cards().place().state.c_str());
    return false;
}

// The card of a new entry into the card store: the card it was made of, kept whole, or
// (for a card the store does not keep as it came, vCard 2.1 or not UTF-8) the entry's own.
bool keep_new_card(ShellBook& book, const char* record, std::string_view card) {
    if (!book.open_cards_for_change()) return false;
    CardStore& store = book.cards();
    const long kept = keep_imported_cards(store, book.address_base().c_str(), card);
    if (kept > 0) return true;
    if (kept == 0 && store.keep_entry(record) == 0 && store.save() == 0) return true;
    return cards_failed(book);
}

// Stores a new entry as registration does, and its card.  card: the vCard it was made of.
int store_new_entry(ShellBook& book, const char* record, std::string_view card) {
    const char* base = book.address_base().c_str();
    platform::FileSystem& fs = platform::file_system();
    const bool new_book = !fs.file_exists(book.address_base() + ".KEY") &&
                          !fs.file_exists(book.address_base() + ".REC");
    if (!book.open(true)) return kShellFailed;
    if (new_book) out_printf(kMsgImportNewBook, absolute_path(fs, book.address_base()).c_str());
    const std::int16_t found = find_name(base, record);
    if (found < 0) {
        err_printf(kMsgDatabaseOpen, base, found);
        return kShellFailed;
    }
    const std::string name = shown_name(record);
    if (found == db_done) {
        err_printf(kMsgShellNameTaken, name.c_str());
        return kShellNothing;
    }
    char key[kKeyBytes + 1] = {};
    std::memcpy(key, record + ar::NAME.offset, kKeyBytes);
    char copy[ar::kLength];
    std::memcpy(copy, record, sizeof copy);  // the engine scrambles what it is given
    const std::int16_t stored = db_store(base, key, copy, ar::kLength);
    if (stored < 0) {
        err_printf(kMsgShellNotStored, name.c_str(), stored);
        return kShellFailed;
    }
    if (!flushed(base)) return kShellFailed;
    out_printf(kMsgShellRegistered, name.c_str());
    return keep_new_card(book, record, card) ? kShellDone : kShellFailed;
}

// The address added to the card of an entry (the entry's own card first, where the store
// has none of it yet).
int add_address(ShellBook& book, const ShellEntry& entry, const std::string& address) {
    if (!book.open_cards_for_change()) return kShellFailed;
    CardStore& store = book.cards();
    const std::string_view name(entry.record + ar::NAME.offset, kKeyBytes);
    Card card;
    if (!store.card_of(name, card) &&
        (store.keep_entry(entry.record) != 0 || !store.card_of(name, card))) {
        cards_failed(book);
        return kShellFailed;
    }
    CardProperty email;
    email.name = "EMAIL";
    email.params = ";TYPE=INTERNET";
    email.value = escaped_text(address);
    card.properties.push_back(std::move(email));
    CardItem* item = store.item_of_name(name);
    if (item == nullptr || store.write(*item, card_text(card)) != 0 || store.save() != 0) {
        cards_failed(book);
        return kShellFailed;
    }
    const std::string shown = shown_name(entry.record);
    out_printf(kMsgAddressAdded, shown.c_str(),
               platform::charset::shown_text(platform::charset::utf8_to_sjis(address)).c_str());
    return kShellDone;
}

// The one card of text as an entry; kShellDone with the record, else said why.
int entry_of_card(std::string_view text, const EntryOptions* options, char* record) {
    if (!looks_like_vcard(text)) {
        err_printf("%s", kMsgAddNoCard);
        return kShellNothing;
    }
    Cards cards;
    read_vcards(text, "UTF-8", cards);
    if (cards.contacts.size() > 1) {
        err_printf(kMsgAddSeveralCards, static_cast<long>(cards.contacts.size()));
        return kShellNothing;
    }
    if (cards.contacts.empty()) {
        if (cards.bad_count == 0) err_printf("%s", kMsgAddNoCard);
        return kShellNothing;
    }
    RecordReport report;
    if (!record_of(cards.contacts.front(), record, report)) {
        err_printf("%s", kMsgAddNoName);
        return kShellNothing;
    }
    if (report.cut == 0) return kShellDone;
    // What the user typed is refused whole; a card from elsewhere is cut as an import cuts
    // it, and said so.
    std::string fields;
    for (int f = 0; f < kContactFields; ++f) {
        if ((report.cut & (1u << f)) == 0) continue;
        if (options != nullptr) {
            err_printf(kMsgAddTooLong, option_of_field(f, *options), field_width(f));
            return kShellNothing;
        }
        if (!fields.empty()) fields += ' ';
        fields += contact_field_name(f);
    }
    err_printf(kMsgAddCut, shown_name(record).c_str(), fields.c_str());
    return kShellDone;
}

bool read_standard_input(std::string& text) {
    if (platform::console().read_in_binary(text)) return true;
    err_printf(kMsgCannotRead, kStandardInputName);
    return false;
}

}  // namespace

int add_entry(ShellBook& book, const EntryOptions& options) {
    std::string text;
    if (options.any()) {
        EntryOptions given = options;
        // The classification mark as registration takes it: "0" or a blank is not marked.
        if (given.mark) {
            const bool marked = *given.mark != "0" && *given.mark != " ";
            given.mark.emplace(1, marked ? ar::kMarked : ar::kNotMarked);
        }
        text = card_of_options(given);
    } else if (platform::console().in_is_terminal()) {
        // Nothing would come but what the user types: say what the job wants instead.
        err_printf("%s", kMsgAddNothing);
        return kShellNothing;
    } else if (!read_standard_input(text)) {
        return kShellFailed;
    }
    char record[ar::kLength];
    const int made = entry_of_card(text, options.any() ? &options : nullptr, record);
    if (made != kShellDone) return made;
    return store_new_entry(book, record, text);
}

int delete_entry(ShellBook& book, const std::string& name, bool yes) {
    if (!book.open(false)) return kShellFailed;
    ShellEntry entry;
    const int picked = pick_named_entry(book, name, entry);
    if (picked != kShellDone) return picked;
    const std::string shown = shown_name(entry.record);
    if (!yes) {
        out_printf(kMsgDeleteQuestion, shown.c_str());
        char answer[16];
        const int n = platform::console().line_input(answer, sizeof answer, false);
        const std::string_view said(answer, static_cast<std::size_t>(n));
        if (said != "y" && said != "Y" && said != "yes" && said != "YES") {
            out_printf("%s", kMsgDeleteDeclined);
            return kShellNothing;
        }
    }
    const char* base = book.address_base().c_str();
    char key[kKeyBytes + 1] = {};
    std::memcpy(key, entry.record + ar::NAME.offset, kKeyBytes);
    const std::int16_t deleted = db_delete(base, key);
    if (deleted < 0) {
        err_printf(kMsgShellNotDeleted, shown.c_str(), deleted);
        return kShellFailed;
    }
    if (deleted == db_changed && !flushed(base)) return kShellFailed;
    out_printf(kMsgShellDeleted, shown.c_str());
    // Its card goes too (a book without a card store has none).
    CardStore& store = book.cards();
    if (!store.exists()) return kShellDone;
    if (!book.open_cards_for_change() ||
        store.drop_entry(std::string_view(entry.record + ar::NAME.offset, kKeyBytes)) != 0 ||
        store.save() != 0) {
        cards_failed(book);
        return kShellFailed;
    }
    return kShellDone;
}

int add_sender(ShellBook& book) {
    std::string message;
    if (!read_standard_input(message)) return kShellFailed;
    Sender sender;
    std::size_t bad = 0;
    if (!sender_of(message, sender, bad)) {
        err_printf("%s", kMsgNoSender);
        return kShellNothing;
    }
    if (sender.name.empty()) sender.name = sender.address;
    // The name as the book would hold it: Shift-JIS, cut to the name's field.
    std::string name = platform::charset::utf8_to_sjis(sender.name);
    name.resize(platform::sjis::cut_length(name, kKeyBytes));
    const std::string wanted = folded(platform::charset::sjis_to_utf8(name));
    const std::string address = folded(sender.address);
    if (!book.open(true)) return kShellFailed;
    std::vector<ShellEntry> known, named;
    const std::int16_t result = book.each([&](const ShellEntry& e) {
        for (const std::string& email : e.texts.emails) {
            if (folded(email) == address) known.push_back(e);
        }
        if (folded(e.texts.name) == wanted) named.push_back(e);
        return true;
    });
    if (result < 0) return kShellFailed;
    const std::string shown_address =
        platform::charset::shown_text(platform::charset::utf8_to_sjis(sender.address));
    if (!known.empty()) {
        out_printf(kMsgSenderKnown, shown_name(known.front().record).c_str(),
                   shown_address.c_str());
        return kShellDone;
    }
    if (named.size() > 1) {
        err_printf(kMsgSeveralEntries, name.c_str(), static_cast<long>(named.size()));
        for (const ShellEntry& e : named)
            err_printf(kMsgSeveralEntry, shown_name(e.record).c_str());
        return kShellNothing;
    }
    if (named.size() == 1) return add_address(book, named.front(), sender.address);
    EntryOptions options;
    options.name = name;
    std::string card = card_of_options(options);
    // The address as it came (UTF-8), not through Shift-JIS.
    card.insert(card.rfind("END:VCARD"),
                "EMAIL;TYPE=INTERNET:" + escaped_text(sender.address) + "\r\n");
    char record[ar::kLength];
    const int made = entry_of_card(card, nullptr, record);
    if (made != kShellDone) return made;
    return store_new_entry(book, record, card);
}

}  // namespace zorbat
