// Finding earlier occurrences for the LZ77 encoder: hash chains over three-byte prefixes.
//
// For each position the finder reports, per distance class (the position code the match
// would be sent with), the longest match it found; classes whose best match is no longer
// than that of a nearer class are left out, so the list grows in both distance and length.
// Positions are visited in increasing order; every position is entered into the chains,
// whether searched or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lha {

struct MatchCandidate {
    std::uint16_t length;
    std::uint16_t back;  // distance - 1
};

class MatchFinder {
  public:
    // Matches reach at most max_back + 1 bytes back; max_chain bounds the work per position.
    MatchFinder(const unsigned char* data, std::size_t size, std::size_t max_back, int max_chain);

    // Enters pos (and every position before it not yet entered) into the chains.
    void insert_up_to(std::size_t pos);
    // The candidates at pos, each no longer than max_length, appended to out; enters pos.
    void find(std::size_t pos, std::size_t max_length, std::vector<MatchCandidate>& out);

  private:
    static constexpr unsigned kHashBits = 15;
    std::uint32_t hash_at(std::size_t pos) const;
    void insert(std::size_t pos);

    const unsigned char* data_;
    std::size_t size_;
    std::size_t max_back_;
    int max_chain_;
    std::size_t next_ = 0;  // first position not yet entered
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> prev_;
    std::size_t prev_mask_;
};

// The position class of a distance - 1: 0 for 0, else its bit width.
inline int position_class(unsigned back) {
    int c = 0;
    while (back != 0) {
        ++c;
        back >>= 1;
    }
    return c;
}

}  // namespace lha
