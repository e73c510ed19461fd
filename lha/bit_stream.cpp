#include "lha/bit_stream.h"

#include <algorithm>

namespace lha {

void BitReader::refill() {
    while (have_ <= 56) {
        if (pos_ == len_) {
            len_ = 0;
            pos_ = 0;
            if (left_ > 0 && !error_) {
                std::size_t want =
                    static_cast<std::size_t>(std::min<std::uint64_t>(left_, sizeof chunk_));
                std::int64_t n = source_.read(chunk_, want);
                if (n < 0) {
                    error_ = true;
                    total_bits_ = read_ * 8;
                } else {
                    len_ = static_cast<std::size_t>(n);
                    left_ -= static_cast<std::uint64_t>(n);
                    read_ += static_cast<std::uint64_t>(n);
                    if (n == 0) {  // the source ended early: only what it gave counts
                        left_ = 0;
                        total_bits_ = read_ * 8;
                    }
                }
            }
        }
        // Past the end the stream reads as zero bits; past_end() tells whether any are taken.
        std::uint64_t byte = pos_ < len_ ? chunk_[pos_++] : 0;
        bits_ |= byte << (56 - have_);
        have_ += 8;
    }
}

}  // namespace lha
