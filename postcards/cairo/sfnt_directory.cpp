/*
 * Copies the table directory of one face, found at the file's start or through a collection's list
 * of offsets, leaving out the records of one tag. The header's counts are then worked out again
 * for the records kept. Table offsets are copied as they are, since they count from the file's
 * start and the tables do not move.
 */
#include "postcards/cairo/sfnt_directory.h"

#include <algorithm>

namespace zor::postcards {

namespace {

constexpr std::uint32_t kCollection = sfnt_tag('t', 't', 'c', 'f');
constexpr std::size_t kHeaderBytes = 12;  // of an sfnt table directory
constexpr std::size_t kRecordBytes = 16;  // a table's tag, checksum, offset, length

std::uint32_t be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
unsigned be16(const unsigned char* p) {
    return static_cast<unsigned>(p[0]) << 8 | p[1];
}
void put16(unsigned char* p, unsigned value) {
    p[0] = static_cast<unsigned char>(value >> 8);
    p[1] = static_cast<unsigned char>(value);
}

}  // namespace

bool directory_without(const unsigned char* data, std::size_t size, int index,
                       std::uint32_t left_out, std::vector<unsigned char>& directory) {
    if (size < kHeaderBytes) return false;
    std::size_t at = 0;
    if (be32(data) == kCollection) {
        const std::uint32_t members = be32(data + 8);
        if (index < 0 || static_cast<std::uint32_t>(index) >= members ||
            kHeaderBytes + 4 * static_cast<std::size_t>(members) > size)
            return false;
        at = be32(data + kHeaderBytes + 4 * static_cast<std::size_t>(index));
    } else if (index != 0) {
        return false;
    }
    // The first test keeps size - at from wrapping round when a collection's offset points past
    // the end.
    if (at > size || size - at < kHeaderBytes) return false;
    const unsigned tables = be16(data + at + 4);
    if ((size - at - kHeaderBytes) / kRecordBytes < tables) return false;
    directory.assign(data + at, data + at + kHeaderBytes);
    bool dropped = false;
    // The lowest offset of a kept table, starting at the file's size so that the first record kept
    // lowers it.
    std::uint64_t first_table = size;
    for (unsigned t = 0; t < tables; ++t) {
        const unsigned char* record = data + at + kHeaderBytes + kRecordBytes * t;
        if (be32(record) == left_out) {
            dropped = true;
            continue;
        }
        first_table = std::min<std::uint64_t>(first_table, be32(record + 8));
        directory.insert(directory.end(), record, record + kRecordBytes);
    }
    const unsigned kept = static_cast<unsigned>((directory.size() - kHeaderBytes) / kRecordBytes);
    // The new directory must not cover a table it keeps.
    if (!dropped || kept == 0 || directory.size() > first_table) return false;
    // The search fields of an sfnt header rest on the largest power of two not above the table
    // count: 10 tables give power 8 and log2 3, so 128, 3 and 32 are written after the count.
    unsigned power = 1, log2 = 0;
    while (power * 2 <= kept) {
        power *= 2;
        ++log2;
    }
    put16(directory.data() + 4, kept);
    put16(directory.data() + 6, power * 16);
    put16(directory.data() + 8, log2);
    put16(directory.data() + 10, kept * 16 - power * 16);
    return true;
}

}  // namespace zor::postcards
