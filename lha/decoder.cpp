#include "lha/decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "lha/huffman.h"
#include "lha/lz_format.h"
#include "lha/messages.h"

namespace lha {

namespace {

// The byte an LZH window holds before anything is written (references before the start
// of the data read it, as in the original decoder).
constexpr unsigned char kWindowFill = ' ';

class LzDecoder {
  public:
    LzDecoder(const LzParams& params, ByteSource& in, std::uint64_t packed, Sink& out)
        : params_(params),
          in_(in, packed),
          out_(out),
          window_(std::size_t{1} << params.dict_bits, kWindowFill),
          mask_((std::size_t{1} << params.dict_bits) - 1) {}

    DecodeStatus run(std::uint64_t original);

  private:
    DecodeStatus read_block_header();
    DecodeStatus read_tree_lengths(int symbols, int count_bits, int special, DecodeTable& table);
    DecodeStatus read_code_lengths();
    bool flush();
    DecodeStatus stream_status() const {
        if (in_.read_error()) return DecodeStatus::read_error;
        return in_.past_end() ? DecodeStatus::past_end : DecodeStatus::ok;
    }

    LzParams params_;
    BitReader in_;
    Sink& out_;
    std::vector<unsigned char> window_;
    std::size_t mask_;
    std::uint64_t produced_ = 0, flushed_ = 0;
    DecodeTable tree_, code_, position_;
};

DecodeStatus LzDecoder::read_tree_lengths(int symbols, int count_bits, int special,
                                          DecodeTable& table) {
    const int n = static_cast<int>(in_.get(static_cast<unsigned>(count_bits)));
    if (n == 0) {
        const int only = static_cast<int>(in_.get(static_cast<unsigned>(count_bits)));
        if (only >= symbols) return DecodeStatus::bad_table;
        table.set_single(only);
        return stream_status();
    }
    if (n > symbols) return DecodeStatus::bad_table;
    std::uint8_t lengths[kMaxPositionSymbols + kTreeSymbols] = {};
    int i = 0;
    while (i < n) {
        int length = static_cast<int>(in_.get(3));
        if (length == 7) {
            while (in_.get(1) == 1) {
                if (++length > kMaxCodeLength) return DecodeStatus::bad_table;
            }
        }
        lengths[i++] = static_cast<std::uint8_t>(length);
        if (i == special) {
            int zeros = static_cast<int>(in_.get(2));
            if (i + zeros > symbols) return DecodeStatus::bad_table;
            i += zeros;  // already zero
        }
        if (in_.past_end()) return DecodeStatus::past_end;
    }
    if (!table.build(lengths, symbols)) return DecodeStatus::bad_table;
    return stream_status();
}

DecodeStatus LzDecoder::read_code_lengths() {
    const int n = static_cast<int>(in_.get(kCodeCountBits));
    if (n == 0) {
        const int only = static_cast<int>(in_.get(kCodeCountBits));
        if (only >= kCodeSymbols) return DecodeStatus::bad_table;
        code_.set_single(only);
        return stream_status();
    }
    if (n > kCodeSymbols) return DecodeStatus::bad_table;
    std::uint8_t lengths[kCodeSymbols] = {};
    int i = 0;
    while (i < n) {
        const int c = tree_.decode(in_);
        if (c < 0) return DecodeStatus::bad_code;
        if (c <= 2) {
            int zeros = 1;
            if (c == 1) zeros = static_cast<int>(in_.get(4)) + 3;
            if (c == 2) zeros = static_cast<int>(in_.get(kCodeCountBits)) + 20;
            if (i + zeros > n) return DecodeStatus::bad_table;
            i += zeros;
        } else {
            lengths[i++] = static_cast<std::uint8_t>(c - 2);
        }
        if (in_.past_end()) return DecodeStatus::past_end;
    }
    if (!code_.build(lengths, kCodeSymbols)) return DecodeStatus::bad_table;
    return stream_status();
}

DecodeStatus LzDecoder::read_block_header() {
    DecodeStatus s = read_tree_lengths(kTreeSymbols, kTreeCountBits, kTreeSpecialIndex, tree_);
    if (s == DecodeStatus::ok) s = read_code_lengths();
    if (s == DecodeStatus::ok) s = read_tree_lengths(params_.np, params_.pbit, -1, position_);
    return s;
}

bool LzDecoder::flush() {
    while (flushed_ < produced_) {
        const std::size_t start = static_cast<std::size_t>(flushed_) & mask_;
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(produced_ - flushed_, window_.size() - start));
        if (!out_.write(window_.data() + start, n)) return false;
        flushed_ += n;
    }
    return true;
}

DecodeStatus LzDecoder::run(std::uint64_t original) {
    std::uint32_t block_left = 0;
    while (produced_ < original) {
        if (block_left == 0) {
            // A count of 0 stands for 65536 codes, as the original decoder reads it.
            block_left = in_.get(kBlockCountBits);
            if (block_left == 0) block_left = 1u << kBlockCountBits;
            DecodeStatus s = read_block_header();
            if (s != DecodeStatus::ok) return s;
        }
        --block_left;
        if (produced_ - flushed_ + kMaxMatch > window_.size() && !flush()) {
            return DecodeStatus::write_error;
        }
        const int c = code_.decode(in_);
        if (c < 0) return DecodeStatus::bad_code;
        if (c < 256) {
            window_[static_cast<std::size_t>(produced_++) & mask_] = static_cast<unsigned char>(c);
        } else {
            const unsigned length = static_cast<unsigned>(c - 256 + kMinMatch);
            int p = position_.decode(in_);
            if (p < 0) return DecodeStatus::bad_code;
            std::uint32_t back = static_cast<std::uint32_t>(p);
            if (p > 1) back = (1u << (p - 1)) | in_.get(static_cast<unsigned>(p - 1));
            if (length > original - produced_) return DecodeStatus::too_long;
            std::size_t from = static_cast<std::size_t>(produced_ - back - 1) & mask_;
            std::size_t to = static_cast<std::size_t>(produced_) & mask_;
            for (unsigned k = 0; k < length; ++k) {
                window_[to] = window_[from];
                to = (to + 1) & mask_;
                from = (from + 1) & mask_;
            }
            produced_ += length;
        }
        if (in_.past_end()) return DecodeStatus::past_end;
    }
    if (!flush()) return DecodeStatus::write_error;
    return stream_status();
}

}  // namespace

const char* describe(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::ok:
            return "ok";
        case DecodeStatus::bad_table:
            return kWhyBadTable;
        case DecodeStatus::bad_code:
            return kWhyBadCode;
        case DecodeStatus::past_end:
            return kWhyPastEnd;
        case DecodeStatus::too_long:
            return kWhyTooLong;
        case DecodeStatus::read_error:
            return kWhyUnreadable;
        case DecodeStatus::write_error:
            return kWhyOutput;
    }
    return kWhyBadCode;
}

DecodeStatus decode_lz(const LzParams& params, ByteSource& in, std::uint64_t packed,
                       std::uint64_t original, Sink& out) {
    auto decoder = std::make_unique<LzDecoder>(params, in, packed, out);
    return decoder->run(original);
}

DecodeStatus copy_stored(ByteSource& in, std::uint64_t size, Sink& out) {
    unsigned char buffer[16384];
    while (size > 0) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof buffer));
        const std::int64_t n = in.read(buffer, want);
        if (n < 0) return DecodeStatus::read_error;
        if (n == 0) return DecodeStatus::past_end;
        if (!out.write(buffer, static_cast<std::size_t>(n))) return DecodeStatus::write_error;
        size -= static_cast<std::uint64_t>(n);
    }
    return DecodeStatus::ok;
}

}  // namespace lha
