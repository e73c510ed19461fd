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

// A key file that is empty, or a header that names no block, beside a record file with no
// entry slot after slot 1 (the password table's): a book without entries, as zorbat
// --new-book makes it, which is sound.  A record file that holds entries makes the same key
// file a lost one, and a header that names a block not there is damage.
bool book_is_empty(KeyImage& image, const std::string& base) {
    if (image.file_length() != 0) {
        if (image.file_length() != key_block_size || image.read() != 0) return false;
        const HeaderBlock header = image.header();
        if (header.first_block != 0 || header.free_head != 0 || header.free_tail != 0) {
            return false;
        }
    }
    platform::FileInfo info;
    if (platform::file_system().stat(base + ".rec", info) != 0) return true;
    return info.length < 3 * address_record::kLength;
}

}  // namespace

std::int16_t check_database() {
    RunState& run = run_state();
    const std::string path = run.address_base + ".key";
    KeyImage image;
    if (image.open(path) != 0) {
        out_printf(kMsgOpenError, path.c_str());
        return -1;
    }
    // The file's whole length counts, however large.
    if (image.file_length() / key_block_size - 1 <= 0) {
        // A book that zorbat --new-book made, or that never had an entry, is no missing one.
        if (book_is_empty(image, run.address_base)) {
            out_printf("%s", kMsgEmptyBook);
            return 0;
        }
        out_printf("%s", kMsgNoDatabase);
        return -2;
    }
    if (image.read() != 0) {
        out_printf(kMsgReadError, path.c_str());
        return -1;
    }
    HeaderBlock header = image.header();
    if (header.first_block == 0) {
        out_printf("%s", kMsgCannotCheck);
        return -2;
    }

    Damage damage;
    std::vector<bool> seen(static_cast<std::size_t>(image.blocks()) + 1, false);
    std::int32_t readable = 0;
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
        std::memcpy(previous_key, key, key_length);
        previous = link;
        link = block.next_block;
    }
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
