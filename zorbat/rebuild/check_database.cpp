// The logical check (zorbat -x, and the first half of -r): the key file's used blocks
// against the entries its chain reaches.
//
// Besides the counts, the check looks for what the engine refuses to work on, so that a
// book the engine calls damaged is never reported sound: a chain that comes back to a block
// it has passed (the walk ends there), a link outside the file, a freed block on the chain,
// a back link that does not name the block before, keys out of order, a block that does not
// carry its own number, a broken free list.  Any of these makes the result 1.
#include <cstring>
#include <string>
#include <vector>

#include "book/address_record.h"
#include "db/lost_key_file.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/rebuild/jobs.h"
#include "zorbat/rebuild/key_image.h"

namespace zorbat {

using namespace zor;

namespace {

using platform::out_printf;

// The first thing found wrong besides the counts.
struct Damage {
    std::uint32_t block = 0;
    const char* reason = nullptr;

    void note(std::uint32_t at, const char* why) {
        if (reason == nullptr) {
            block = at;
            reason = why;
        }
    }
};

// From free_head along next_block through freed blocks, none met before, to free_tail.
void check_free_list(const KeyImage& image, std::vector<bool>& seen, Damage& damage) {
    HeaderBlock header = image.header();
    if ((header.free_head == 0) != (header.free_tail == 0)) {
        damage.note(header.free_head != 0 ? header.free_head : header.free_tail, kDamageFreeList);
        return;
    }
    std::uint32_t last = 0;
    for (std::uint32_t link = header.free_head; link != 0;) {
        if (link < 2 || link > image.blocks() || seen[link]) {
            damage.note(link, kDamageFreeList);
            return;
        }
        KeyBlock block = image.block(link);
        if (!key_file::is_freed(block)) {
            damage.note(link, kDamageFreeList);
            return;
        }
        seen[link] = true;
        last = link;
        link = block.next_block;
    }
    if (last != header.free_tail) damage.note(header.free_tail, kDamageFreeList);
}

// A key file that is empty, or a header that names no block, beside a record file that
// holds no entry it cannot account for: a book without entries, as zorbat --new-book makes
// it, which is sound.  A record file that holds entries makes the same key file a lost one
// (key_file_lost, as the writers see it), and a header that names a block not there is
// damage.
bool book_is_empty(KeyImage& image, const std::string& base) {
    if (image.file_length() != 0) {
        if (image.file_length() != key_block_size || image.read() != 0) return false;
        const HeaderBlock header = image.header();
        if (header.first_block != 0 || header.free_head != 0 || header.free_tail != 0) {
            return false;
        }
    }
    return !key_file_lost(platform::file_system(), base.c_str(), address_record::kLength);
}

// After a check that could not be made: a key file that cannot account for the record
// file's entries is named, with the recovery that needs only the record file.
std::int16_t could_not_check(std::int16_t result) {
    RunState& run = run_state();
    const char* base = run.address_base.c_str();
    std::int64_t records = 0;
    if (key_file_lost(platform::file_system(), base, address_record::kLength, &records)) {
        out_printf(kMsgKeysMissing, base, base, static_cast<long>(records));
    }
    return result;
}

// The record file's entry slots (whole ones after slot 1), or -1 when it cannot be told.
std::int64_t record_slots() {
    platform::FileInfo info;
    if (platform::file_system().stat(run_state().address_base + ".rec", info) != 0) return -1;
    return info.length / address_record::kLength - 1;
}

}  // namespace

std::int16_t check_database() {
    RunState& run = run_state();
    const std::string path = run.address_base + ".key";
    KeyImage image;
    if (image.open(path) != 0) {
        out_printf(kMsgOpenError, path.c_str());
        return could_not_check(-1);
    }
    // The file's whole length counts, however large.
    if (image.file_length() / key_block_size - 1 <= 0) {
        // A book that zorbat --new-book made, or that never had an entry, is no missing one.
        if (book_is_empty(image, run.address_base)) {
            out_printf("%s", kMsgEmptyBook);
            return 0;
        }
        out_printf("%s", kMsgNoDatabase);
        return could_not_check(-2);
    }
    if (image.read() != 0) {
        out_printf(kMsgReadError, path.c_str());
        return -1;
    }
    HeaderBlock header = image.header();
    if (header.first_block == 0) {
        out_printf("%s", kMsgCannotCheck);
        return could_not_check(-2);
    }
    const std::int64_t slots = record_slots();

    Damage damage;
    std::vector<bool> seen(static_cast<std::size_t>(image.blocks()) + 1, false);
    std::int32_t readable = 0;
    // The first entry on the chain whose record the record file does not hold.
    std::uint32_t without_record = 0;
    std::uint32_t previous = 0;
    char previous_key[key_length] = {};
    for (std::uint32_t link = header.first_block; link != 0;) {
        if (link > image.blocks()) {  // the end of the file: the walk stops
            damage.note(previous, kDamageOutside);
            break;
        }
        if (seen[link]) {
            damage.note(previous, kDamageLoop);
            break;
        }
        KeyBlock block = image.block(link);
        if (block.self_block != link) {
            out_printf("%s", kMsgCannotGoOn);
            return -2;
        }
        seen[link] = true;
        ++readable;
        char key[key_length];
        plain_key(block, key);
        if (link == 1) {
            damage.note(previous, kDamageOutside);
        } else if (key_file::is_freed(block)) {
            damage.note(link, kDamageFreedOnChain);
        } else if (block.prev_block != previous) {
            damage.note(link, kDamageBackLink);
        } else if (previous != 0 && std::memcmp(previous_key, key, key_length) >= 0) {
            damage.note(link, kDamageOrder);
        }
        if (link > 1 && slots >= 0 && link - 1 > slots && without_record == 0) {
            without_record = link;
        }
        std::memcpy(previous_key, key, key_length);
        previous = link;
        link = block.next_block;
    }
    // An only entry without its record is a first store cut short, which the engine reads
    // as an empty book; any other is an entry the record file has lost.
    if (without_record != 0 && readable > 1) damage.note(without_record, kDamageNoRecord);
    check_free_list(image, seen, damage);

    std::int32_t registered = 0;
    for (std::uint32_t n = 2; n <= image.blocks(); ++n) {
        if (image.all_zero(n)) {
            damage.note(n, kDamageOwnNumber);
            continue;
        }
        ++registered;
        if (image.block(n).self_block != n) damage.note(n, kDamageOwnNumber);
    }
    // The scan reads to the end of the file: a part block written into is a block in use
    // (the trace of an append cut short), which no chain reaches.
    if (image.tail_written()) ++registered;
    if (image.read_failed()) {
        out_printf(kMsgReadError, path.c_str());
        return -1;
    }

    out_printf(kMsgRegisteredCount, registered);
    out_printf(kMsgReadableCount, readable);
    out_printf(kMsgInvalidCount, registered - readable);
    if (damage.reason != nullptr) {
        out_printf(kMsgDamageAt, static_cast<unsigned long>(damage.block), damage.reason);
    }
    if (registered == readable && damage.reason == nullptr) {
        out_printf("%s", kMsgSound);
        return 0;
    }
    out_printf("%s", kMsgNotSound);
    out_printf("%s", kMsgDoRecovery);
    return 1;
}

}  // namespace zorbat
