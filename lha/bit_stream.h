// The bit streams of the -lh- methods: most significant bit first, bytes in order.
//
// BitWriter appends to a byte string and pads the last byte with zero bits.  BitCounter
// has the same interface and only counts, so one routine can both size and write a block.
// BitReader reads a packed stream of known length from a ByteSource; looking ahead past
// the end sees zero bits (a decoder peeks further than it takes), but taking a bit past
// the end is remembered, and the decoder reports the stream as damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lha {

class BitWriter {
  public:
    explicit BitWriter(std::string& out) : out_(out) {}
    // The low count bits of value (count <= 32).
    void put(unsigned count, std::uint32_t value) {
        if (count == 0) return;
        acc_ = (acc_ << count) | (value & ((std::uint64_t{1} << count) - 1));
        filled_ += count;
        while (filled_ >= 8) {
            filled_ -= 8;
            out_.push_back(static_cast<char>((acc_ >> filled_) & 0xFF));
        }
    }
    // Pads the last byte with zero bits.
    void finish() {
        if (filled_ > 0) put(8 - filled_, 0);
    }

  private:
    std::string& out_;
    std::uint64_t acc_ = 0;  // only the low filled_ bits are pending
    unsigned filled_ = 0;
};

class BitCounter {
  public:
    void put(unsigned count, std::uint32_t /*value*/) { bits_ += count; }
    std::uint64_t bits() const { return bits_; }

  private:
    std::uint64_t bits_ = 0;
};

// Where packed bytes come from: sequential reads.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to size bytes into buffer; 0 at the end, -1 on a read error.
    virtual std::int64_t read(void* buffer, std::size_t size) = 0;
};

class BitReader {
  public:
    // Reads at most length bytes of source.
    BitReader(ByteSource& source, std::uint64_t length) : source_(source), left_(length) {
        total_bits_ = length * 8;
    }
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;

    // The next count bits (count <= 24) without taking them.
    std::uint32_t peek(unsigned count) {
        if (have_ < count) refill();
        return static_cast<std::uint32_t>((bits_ >> (64 - count)) & ((1u << count) - 1));
    }
    void skip(unsigned count) {
        if (have_ < count) refill();
        bits_ <<= count;
        have_ -= count;
        taken_ += count;
    }
    std::uint32_t get(unsigned count) {
        if (count == 0) return 0;
        std::uint32_t v = peek(count);
        skip(count);
        return v;
    }

    // True once more bits were taken than the stream holds.
    bool past_end() const { return taken_ > total_bits_; }
    bool read_error() const { return error_; }

  private:
    void refill();

    ByteSource& source_;
    std::uint64_t left_;  // bytes of the stream not yet read from the source
    std::uint64_t read_ = 0;
    std::uint64_t total_bits_ = 0;
    std::uint64_t taken_ = 0;
    std::uint64_t bits_ = 0;  // the next bits, left-aligned
    unsigned have_ = 0;
    unsigned char chunk_[16384];
    std::size_t pos_ = 0, len_ = 0;
    bool error_ = false;
};

}  // namespace lha
