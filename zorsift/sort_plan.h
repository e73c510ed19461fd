// The sizes that shape a sort: the record length r, records per block t = 65535 div r,
// the block size D = t x r, and the key as a byte range of the record.  Everything about
// how records are cut, sorted and merged follows from these few numbers.
#pragma once

#include <cstdint>

namespace zorsift {

inline constexpr int kBlockUnit = 65535;       // one sort area: t x r never exceeds it
inline constexpr int kMaxRecordLength = 1023;  // the largest /N
inline constexpr int kLineBuffer = 1024;       // a text line of up to 1023 characters
inline constexpr int kMaxBlockOffsets = 1000;  // blocks one merge keeps offsets for
inline constexpr const char* kWorkFile = "SORTWK.TMP";

// Which bytes of a record decide its place, and how they compare.
struct KeyRule {
    int start = 0;            // s, 0-based
    int length = 0;           // k
    bool exact = false;       // /M: bytes as they are; otherwise A-Z compare as a-z
    bool descending = false;  // /R
};

struct SortPlan {
    int record_length = 0;  // r
    std::int64_t record_count = 0;
    std::int64_t total_bytes = 0;
    int records_per_block = 0;  // t
    std::int64_t blocks = 0;
    KeyRule key;

    std::int64_t block_bytes() const {  // D
        return static_cast<std::int64_t>(records_per_block) * record_length;
    }
    // Records of block w (0-based): t, the last one what remains.
    int records_in_block(std::int64_t w) const {
        std::int64_t left = record_count - w * records_per_block;
        return static_cast<int>(left < records_per_block ? left : records_per_block);
    }
    // The written merge keeps one head per block (t of them) and one offset per block.
    bool within_merge_tables() const {
        return blocks <= records_per_block && blocks <= kMaxBlockOffsets;
    }
};

// Fills t and the block count from r and the record count (r > 0).
void plan_blocks(SortPlan& plan);

// The key for record length r from the start and length given with /C: the rest of the
// record unless a length was given that is not 0 and smaller than r - s.
KeyRule key_for(int record_length, long start, long given_length, bool exact, bool descending);

}  // namespace zorsift
