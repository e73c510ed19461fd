#include "lha/match_finder.h"

#include <algorithm>

#include "lha/lz_format.h"

namespace lha {

MatchFinder::MatchFinder(const unsigned char* data, std::size_t size, std::size_t max_back,
                         int max_chain)
    : data_(data), size_(size), max_back_(max_back), max_chain_(max_chain) {
    head_.assign(std::size_t{1} << kHashBits, -1);
    std::size_t chain = 1;
    while (chain < 2 * (max_back + 1))
        chain <<= 1;
    prev_.assign(chain, -1);
    prev_mask_ = chain - 1;
}

std::uint32_t MatchFinder::hash_at(std::size_t pos) const {
    const std::uint32_t v = (static_cast<std::uint32_t>(data_[pos]) << 16) |
                            (static_cast<std::uint32_t>(data_[pos + 1]) << 8) | data_[pos + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
}

void MatchFinder::insert(std::size_t pos) {
    if (pos + kMinMatch > size_) return;
    const std::uint32_t h = hash_at(pos);
    prev_[pos & prev_mask_] = head_[h];
    head_[h] = static_cast<std::int64_t>(pos);
}

void MatchFinder::insert_up_to(std::size_t pos) {
    while (next_ <= pos && next_ < size_)
        insert(next_++);
}

void MatchFinder::find(std::size_t pos, std::size_t max_length, std::vector<MatchCandidate>& out) {
    while (next_ < pos)
        insert(next_++);
    max_length = std::min(max_length, size_ - pos);
    if (max_length >= static_cast<std::size_t>(kMinMatch)) {
        std::size_t best = kMinMatch - 1;  // longest so far, over all nearer classes
        int best_class = -1;
        const unsigned char* here = data_ + pos;
        std::int64_t cand = head_[hash_at(pos)];
        int chain = max_chain_;
        while (cand >= 0 && chain-- > 0) {
            const std::size_t back = pos - static_cast<std::size_t>(cand) - 1;
            if (back > max_back_) break;
            const unsigned char* there = data_ + cand;
            // A longer match than the best must agree at the byte that would extend it.
            if (there[best] == here[best] && there[0] == here[0] && there[1] == here[1]) {
                std::size_t len = 0;
                while (len < max_length && there[len] == here[len])
                    ++len;
                if (len > best) {
                    const int cls = position_class(static_cast<unsigned>(back));
                    MatchCandidate m{static_cast<std::uint16_t>(len),
                                     static_cast<std::uint16_t>(back)};
                    if (cls == best_class) {
                        out.back() = m;
                    } else {
                        out.push_back(m);
                        best_class = cls;
                    }
                    best = len;
                    if (len >= max_length) break;
                }
            }
            const std::int64_t next = prev_[static_cast<std::size_t>(cand) & prev_mask_];
            if (next >= cand) break;  // an entry overwritten by a newer position
            cand = next;
        }
    }
    if (next_ == pos) insert(next_++);
}

}  // namespace lha
