#include "cards/card_store.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "book/address_record.h"
#include "interchange/contact_record.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "platform/os/secrets.h"

namespace zor {

namespace {

namespace ar = address_record;
using platform::file_system;

constexpr std::string_view kStateHeader = "zorlan-cards 1";
// What a file of the store is written as before it takes its place: a .tmp file, as vdir
// readers skip them, with a name no other program gives one.
constexpr std::string_view kPartialSuffix = ".zorlan.tmp";
constexpr std::string_view kSafeUidChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-+";

std::uint64_t fnv(const char* bytes, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ull;
    }
    return h;
}

const char kHex[] = "0123456789abcdef";

std::string hex_of(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        out += kHex[static_cast<unsigned char>(c) >> 4];
        out += kHex[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string from_hex(std::string_view hex) {
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(hex_value(hex[i]) * 16 + hex_value(hex[i + 1]));
    return out;
}

// A text of the state line: a byte that would end a field or a line goes as %XX.
std::string field_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == '%' || b == 0x7F) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string text_of_field(std::string_view field) {
    if (field.find('%') == std::string_view::npos) return std::string(field);
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size() + 0 && hex_value(field[i + 1]) >= 0 &&
            hex_value(field[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(field[i + 1]) * 16 + hex_value(field[i + 2]));
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string padded_name(std::string_view name) {
    std::string key(name.substr(0, ar::NAME.width));
    key.resize(ar::NAME.width, ar::kFill);
    return key;
}

bool read_whole(const std::string& path, std::string& text) {
    platform::FileSystem& fs = file_system();
    const int h = fs.open(path, platform::OpenMode::read);
    if (h < 0) return false;
    const std::int64_t size = fs.length(h);
    bool ok = size >= 0;
    if (ok) {
        text.resize(static_cast<std::size_t>(size));
        ok = size == 0 || fs.read_at(h, 0, text.data(), text.size()) == size;
    }
    fs.close(h);
    return ok;
}

std::string partial_of(const std::string& path) {
    return path + std::string(kPartialSuffix);
}

// Writes text as path: into its partial file (made for this user alone), flushed, then
// renamed over path in one step.
int write_whole(const std::string& path, std::string_view text) {
    platform::FileSystem& fs = file_system();
    const std::string partial = partial_of(path);
    const int h = fs.open(partial, platform::OpenMode::private_file);
    if (h < 0) return -1;
    bool ok = text.empty() ||
              fs.write_at(h, 0, text.data(), text.size()) == static_cast<std::int64_t>(text.size());
    ok = ok && fs.sync(h) == 0;
    fs.close(h);
    if (!ok || fs.replace(partial, path) != 0) {
        fs.remove(partial);
        return -1;
    }
    return 0;
}

std::string without_separator(std::string_view dir) {
    std::string d(dir);
    while (d.size() > 1 && (d.back() == '/' || d.back() == '\\'))
        d.pop_back();
    return d;
}

}  // namespace

namespace {

// Eight bytes at a time: a sync with nothing to do hashes every record of the book.
std::uint64_t words_hash(const char* bytes, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return h;
}

}  // namespace

std::uint64_t record_hash(const char* record) {
    return words_hash(record, ar::kLength);
}

std::uint64_t tail_hash(const char* record) {
    return words_hash(record + ar::NAME.end(), ar::kLength - ar::NAME.end());
}

CardStore::Place CardStore::of_book(std::string_view data_dir) {
    return {std::string(data_dir) + "CARDS", std::string(data_dir) + "CARDS.SYN"};
}

CardStore::Place CardStore::of_collection(std::string_view data_dir, std::string_view directory) {
    platform::FileSystem& fs = file_system();
    const std::string native = fs.native_path(without_separator(directory));
    char name[40];
    std::snprintf(name, sizeof name, "SYNC-%016llx.SYN",
                  static_cast<unsigned long long>(fnv(native.data(), native.size())));
    return {without_separator(directory), std::string(data_dir) + name};
}

CardStore::CardStore(Place place) : place_(std::move(place)) {}

bool CardStore::exists() const {
    return file_system().directory_exists(place_.directory);
}

int CardStore::open(bool create, std::string_view displayname) {
    platform::FileSystem& fs = file_system();
    items_.clear();
    saved_.clear();
    if (create && !exists()) {
        // The cards hold what the book shows nobody without a password.
        if (fs.make_private_directory(place_.directory) != 0) return -1;
        if (write_whole(place_.directory + "/displayname", displayname) != 0) return -1;
        fs.sync_directory(place_.directory);
    }
    if (exists()) fs.names_as_written(place_.directory);
    std::string text;
    if (!fs.file_exists(place_.state)) {
        index();
        return 0;
    }
    if (!read_whole(place_.state, text)) return -1;
    saved_ = text;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            if (!line.starts_with(kStateHeader)) return -1;
            const std::string_view rest = line.substr(kStateHeader.size());
            if (rest == " 4.0") version_ = "4.0";
            continue;
        }
        std::string_view fields[8];
        std::size_t n = 0, s = 0;
        for (; n < 8; ++n) {
            const std::size_t tab = line.find('\t', s);
            fields[n] =
                line.substr(s, tab == std::string_view::npos ? std::string_view::npos : tab - s);
            if (tab == std::string_view::npos) {
                ++n;
                break;
            }
            s = tab + 1;
        }
        if (n != 8) continue;  // a line cut short: the card is new to the next sync
        CardItem item;
        item.href = text_of_field(fields[0]);
        // "=": the UID the file is named after (most cards).
        item.uid = fields[1] == "=" && item.href.ends_with(".vcf")
                       ? item.href.substr(0, item.href.size() - 4)
                       : text_of_field(fields[1]);
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), item.modified_ns);
        std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), item.inode);
        item.name = padded_name(from_hex(fields[4]));
        std::from_chars(fields[5].data(), fields[5].data() + fields[5].size(), item.record_hash,
                        16);
        std::from_chars(fields[6].data(), fields[6].data() + fields[6].size(), item.tail_hash, 16);
        const std::string group = from_hex(fields[7]);
        item.group = group.empty() ? ' ' : group[0];
        items_.push_back(std::move(item));
    }
    index();
    return 0;
}

int CardStore::save() {
    std::string text(kStateHeader);
    text += ' ';
    text += version_;
    text += '\n';
    char numbers[80];
    for (const CardItem& item : items_) {
        text += field_text(item.href);
        text += '\t';
        text += item.href == item.uid + ".vcf" ? std::string("=")
                : item.uid == "="              ? std::string("%3D")
                                               : field_text(item.uid);
        std::snprintf(numbers, sizeof numbers, "\t%lld\t%llu\t",
                      static_cast<long long>(item.modified_ns),
                      static_cast<unsigned long long>(item.inode));
        text += numbers;
        text += hex_of(item.name);
        std::snprintf(numbers, sizeof numbers, "\t%016llx\t%016llx\t",
                      static_cast<unsigned long long>(item.record_hash),
                      static_cast<unsigned long long>(item.tail_hash));
        text += numbers;
        text += hex_of(std::string_view(&item.group, 1));
        text += '\n';
    }
    // Nothing changed: the state is not written again.
    if (text == saved_ && file_system().file_exists(place_.state)) return 0;
    if (write_whole(place_.state, text) != 0) return -1;
    saved_ = std::move(text);
    return file_system().sync_directory(platform::dos_name::directory_prefix(place_.state));
}

// The lookups by name, file and UID are made when first asked for: a sync with nothing to
// do asks for none.
void CardStore::index() {
    indexed_ = false;
    by_name_.clear();
    by_href_.clear();
    uids_.clear();
}

void CardStore::build_index() {
    if (indexed_) return;
    indexed_ = true;
    by_name_.reserve(items_.size());
    by_href_.reserve(items_.size());
    uids_.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i)
        index_item(i);
}

void CardStore::index_item(std::size_t i) {
    if (!indexed_) return;
    by_name_[items_[i].name] = i;
    by_href_[items_[i].href] = i;
    uids_.insert(items_[i].uid);
}

CardItem* CardStore::item_of_name(std::string_view name) {
    build_index();
    const auto it = by_name_.find(padded_name(name));
    return it == by_name_.end() ? nullptr : &items_[it->second];
}

CardItem* CardStore::item_of_href(std::string_view href) {
    build_index();
    const auto it = by_href_.find(std::string(href));
    return it == by_href_.end() ? nullptr : &items_[it->second];
}

bool CardStore::read(const CardItem& item, std::string& text) {
    return read_whole(place_.directory + "/" + item.href, text);
}

bool CardStore::card_of(std::string_view name, Card& card) {
    const CardItem* item = item_of_name(name);
    std::string text;
    return item != nullptr && read(*item, text) && parse_card(text, card);
}

std::string CardStore::reading_of(const Card& card) {
    Contact c;
    if (!contact_of_card(card_text(card), c)) return "";
    if (!trimmed(c.yomi).empty()) return std::string(trimmed(c.yomi));
    std::string reading(trimmed(c.yomi_family));
    const std::string_view given = trimmed(c.yomi_given);
    if (!reading.empty() && !given.empty()) reading += ' ';
    reading += given;
    return reading;
}

void CardStore::begin_batch() {
    batch_ = true;
    pending_.clear();
    pending_set_.clear();
}

namespace {

// Whether the file at path is the version the caller read (no file when it read none).
bool still(const std::string& path, const platform::FileInfo& unchanged) {
    platform::FileInfo now;
    return file_system().stat(path, now) == 0 && now.modified_ns == unchanged.modified_ns &&
           now.inode == unchanged.inode;
}

}  // namespace

int CardStore::end_batch(std::map<std::string, platform::FileInfo>& versions,
                         std::set<std::string>* changed_meanwhile) {
    platform::FileSystem& fs = file_system();
    batch_ = false;
    versions.clear();
    bool ok = true;
    if (!pending_.empty() && fs.sync_file_system(place_.directory) != 0) {
        for (const Pending& p : pending_) {
            const int h = fs.open(partial_of(place_.directory + "/" + p.href),
                                  platform::OpenMode::read_write);
            ok = ok && h >= 0 && fs.sync(h) == 0;
            if (h >= 0) fs.close(h);
        }
    }
    for (const Pending& p : pending_) {
        const std::string path = place_.directory + "/" + p.href;
        if (ok && p.checked && !still(path, p.unchanged)) {
            // Another program wrote the card after this run read it: its card stays, and
            // the next run sees it changed.
            fs.remove(partial_of(path));
            if (changed_meanwhile != nullptr) changed_meanwhile->insert(p.href);
            continue;
        }
        ok = ok && fs.replace(partial_of(path), path) == 0;
        platform::FileInfo info;
        if (ok && fs.stat(path, info) == 0) versions[p.href] = info;
    }
    pending_.clear();
    pending_set_.clear();
    return ok ? 0 : -1;
}

int CardStore::write(CardItem& item, std::string_view text, const platform::FileInfo* unchanged) {
    const std::string path = place_.directory + "/" + item.href;
    if (batch_) {
        platform::FileSystem& fs = file_system();
        const int h = fs.open(partial_of(path), platform::OpenMode::private_file);
        if (h < 0) return -1;
        const bool ok = text.empty() || fs.write_at(h, 0, text.data(), text.size()) ==
                                            static_cast<std::int64_t>(text.size());
        fs.start_writeback(h);
        fs.close(h);
        if (!ok) return -1;
        if (pending_set_.insert(item.href).second) {
            Pending p;
            p.href = item.href;
            p.checked = unchanged != nullptr;
            if (unchanged != nullptr) p.unchanged = *unchanged;
            pending_.push_back(std::move(p));
        }
        return 0;
    }
    if (write_whole(path, text) != 0) return -1;
    platform::FileInfo info;
    if (file_system().stat(path, info) != 0) return -1;
    item.modified_ns = info.modified_ns;
    item.inode = info.inode;
    return 0;
}

int CardStore::remove_file(const CardItem& item, const platform::FileInfo* unchanged) {
    const std::string path = place_.directory + "/" + item.href;
    platform::FileSystem& fs = file_system();
    if (unchanged != nullptr && fs.file_exists(path) && !still(path, *unchanged)) return 1;
    return fs.remove(path) == 0 || !fs.file_exists(path) ? 0 : -1;
}

bool CardStore::own_partial(std::string_view name) {
    // Also the names that the store gave its partial files before: its own UIDs then began
    // with "zorlan-".
    return name.ends_with(kPartialSuffix) ||
           (name.starts_with("zorlan-") && name.ends_with(".vcf.tmp"));
}

void CardStore::remove_own_partials(const std::vector<platform::DirectoryItem>& listing) {
    platform::FileSystem& fs = file_system();
    for (const platform::DirectoryItem& item : listing) {
        if (!item.regular || !own_partial(item.name)) continue;
        if (fs.path_below(place_.directory, item.name) != platform::PathBelow::plain) continue;
        fs.remove(place_.directory + "/" + item.name);
    }
}

std::string CardStore::href_for(std::string_view uid) {
    const bool safe =
        !uid.empty() && uid.find_first_not_of(kSafeUidChars) == std::string_view::npos;
    if (safe) return std::string(uid) + ".vcf";
    char name[40];
    std::snprintf(name, sizeof name, "%016llx.vcf",
                  static_cast<unsigned long long>(fnv(uid.data(), uid.size())));
    return name;
}

std::string CardStore::new_uid() {
    build_index();
    platform::FileSystem& fs = file_system();
    for (std::uint64_t n = items_.size();; ++n) {
        unsigned char bytes[16];
        if (!platform::random_bytes(bytes, sizeof bytes)) {
            // No source of chance: bytes that tell nothing of an entry either.
            const std::string seed = place_.directory + "/" + std::to_string(n);
            const std::uint64_t a = fnv(seed.data(), seed.size());
            const std::uint64_t b = words_hash(seed.data(), seed.size());
            std::memcpy(bytes, &a, 8);
            std::memcpy(bytes + 8, &b, 8);
        }
        bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
        bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122
        std::string uid = hex_of(std::string_view(reinterpret_cast<char*>(bytes), 16));
        for (const std::size_t at : {20, 16, 12, 8})
            uid.insert(at, 1, '-');
        if (uids_.count(uid) == 0 && pending_set_.count(href_for(uid)) == 0 &&
            !fs.file_exists(place_.directory + "/" + href_for(uid))) {
            return uid;
        }
    }
}

int CardStore::sync_directory() {
    return file_system().sync_directory(place_.directory);
}

int CardStore::keep_entry(const char* record, std::string_view previous) {
    const std::string name(record, ar::NAME.width);
    CardItem* item = item_of_name(previous.empty() ? std::string_view(name) : previous);
    std::string text;
    Card card;
    if (item != nullptr && read(*item, text) && parse_card(text, card)) {
        Contact contact;
        char mapped[ar::kLength];
        RecordReport report;
        if (!contact_of_card(text, contact) || !record_of(contact, mapped, report)) {
            std::memset(mapped, ar::kFill, sizeof mapped);
        }
        put_fields(card, mapped, record, card_version(card));
    } else {
        if (item == nullptr) {
            items_.emplace_back();
            item = &items_.back();
            item->uid = new_uid();
            item->href = href_for(item->uid);
        }
        card = new_card(record, item->uid, version_);
    }
    if (write(*item, card_text(card)) != 0) return -1;
    item->name = name;
    item->record_hash = record_hash(record);
    item->tail_hash = tail_hash(record);
    item->group = record[ar::kGroupCode.offset];
    index();
    return 0;
}

int CardStore::drop_entry(std::string_view name) {
    CardItem* item = item_of_name(name);
    if (item == nullptr) return 0;
    if (remove_file(*item) != 0) return -1;
    items_.erase(items_.begin() + (item - items_.data()));
    index();
    return 0;
}

}  // namespace zor
