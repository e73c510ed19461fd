#include "db/walk.h"

#include <cstring>

#include "db/scramble.h"

namespace zor {

GivenKey take_key(const char* key) {
    GivenKey given;
    while (given.length < key_length && key[given.length] != '\0') {
        given.plain[given.length] = static_cast<unsigned char>(key[given.length]);
        ++given.length;
    }
    return given;
}

void plain_key(const KeyBlock& block, unsigned char* plain) {
    char bytes[key_length];
    std::memcpy(bytes, block.key, key_length);
    scramble(bytes, key_length);
    std::memcpy(plain, bytes, key_length);
}

int compare(const KeyBlock& block, const GivenKey& given) {
    unsigned char plain[key_length];
    plain_key(block, plain);
    return std::memcmp(plain, given.plain, static_cast<std::size_t>(given.length));
}

Start starting_point(const open_table::OpenDatabase& db, const GivenKey& given) {
    if (!db.has_position) return {db.header.first_block, false};
    int order = compare(db.position, given);
    if (order > 0) {
        if (db.position.prev_block != 0) return {db.position.prev_block, true};
        return {db.header.first_block, false};
    }
    if (order < 0) {
        if (db.position.next_block != 0) return {db.position.next_block, false};
        return {db.header.first_block, false};
    }
    return {db.position.self_block, false};
}

}  // namespace zor
