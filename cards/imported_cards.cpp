#include "cards/imported_cards.h"

#include <array>
#include <cstring>
#include <map>

#include "book/address_record.h"
#include "cards/card_sync.h"
#include "db/engine.h"
#include "interchange/contact_record.h"
#include "platform/os/charset.h"
#include "platform/os/file_system.h"

namespace zor {

namespace {

namespace ar = address_record;

// The texts of the cards of a file: from a BEGIN:VCARD line to the END:VCARD line after it.
std::vector<std::string_view> card_texts(std::string_view text) {
    std::vector<std::string_view> cards;
    std::size_t pos = 0, begin = std::string_view::npos;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        std::string_view bare = line;
        while (!bare.empty() && (bare.back() == '\r' || bare.back() == '\n'))
            bare.remove_suffix(1);
        if (equals_ignoring_case(bare, "BEGIN:VCARD")) begin = pos;
        if (equals_ignoring_case(bare, "END:VCARD") && begin != std::string_view::npos) {
            cards.push_back(text.substr(begin, end - begin));
            begin = std::string_view::npos;
        }
        pos = end;
    }
    return cards;
}

// The book's entries by their 24 name bytes.
std::map<std::string, std::array<char, ar::kLength>> book_of(const char* base) {
    std::map<std::string, std::array<char, ar::kLength>> book;
    std::array<char, ar::kLength> r;
    for (std::int16_t result = db_first(base, r.data(), ar::kLength); result == db_done;
         result = db_next(base, r.data(), ar::kLength)) {
        book[std::string(r.data(), ar::NAME.width)] = r;
    }
    return book;
}

}  // namespace

long keep_imported_cards(CardStore& store, const char* address_base, std::string_view text) {
    platform::FileSystem& fs = platform::file_system();
    const auto book = book_of(address_base);
    long kept = 0;
    store.begin_batch();
    for (const std::string_view piece : card_texts(text)) {
        Card card;
        Contact contact;
        std::array<char, ar::kLength> mapped{};
        RecordReport report;
        if (!platform::charset::is_valid_utf8(piece) || !parse_card(piece, card) ||
            card_version(card) == "2.1" || !contact_of_card(piece, contact) ||
            !record_of(contact, mapped.data(), report)) {
            continue;
        }
        const auto found = book.find(std::string(mapped.data(), ar::NAME.width));
        if (found == book.end() || !entries_agree(mapped.data(), found->second.data())) continue;
        const std::array<char, ar::kLength>& entry = found->second;
        CardItem* item = store.item_of_name(std::string_view(entry.data(), ar::NAME.width));
        if (item != nullptr) {
            // Over the entry's card only when nobody changed that card since the last sync.
            platform::FileInfo info;
            const std::string path = store.place().directory + "/" + item->href;
            if (fs.stat(path, info) == 0 &&
                (info.modified_ns != item->modified_ns || info.inode != item->inode)) {
                continue;
            }
        } else {
            store.items().emplace_back();
            item = &store.items().back();
            item->uid = card_uid(card);
            if (item->uid.empty() || store.item_of_href(store.href_for(item->uid)) != nullptr ||
                fs.file_exists(store.place().directory + "/" + store.href_for(item->uid))) {
                item->uid = store.new_uid();
            }
            item->href = store.href_for(item->uid);
        }
        if (card_uid(card) != item->uid) set_uid(card, item->uid);
        if (store.write(*item, card_text(card)) != 0) {
            std::map<std::string, platform::FileInfo> ignored;
            store.end_batch(ignored);
            return -1;
        }
        item->name = std::string(entry.data(), ar::NAME.width);
        item->record_hash = record_hash(entry.data());
        item->tail_hash = tail_hash(entry.data());
        item->group = entry[ar::kGroupCode.offset];
        store.index_item(static_cast<std::size_t>(item - store.items().data()));
        ++kept;
    }
    std::map<std::string, platform::FileInfo> versions;
    if (store.end_batch(versions) != 0) return -1;
    for (CardItem& item : store.items()) {
        const auto it = versions.find(item.href);
        if (it == versions.end()) continue;
        item.modified_ns = it->second.modified_ns;
        item.inode = it->second.inode;
    }
    return store.sync_directory() == 0 && store.save() == 0 ? kept : -1;
}

}  // namespace zor
