// Bytes in memory as the decoder's input and output: packed bytes read from a buffer, the
// unpacked bytes collected in a string or dropped (a CRC test only needs them counted).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lha/bit_stream.h"
#include "lha/decoder.h"

namespace lha {

// Reads the bytes of a buffer that outlives it.
class BytesSource final : public ByteSource {
  public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t read(void* buffer, std::size_t size) override {
        size = std::min(size, bytes_.size() - pos_);
        if (size > 0) std::memcpy(buffer, bytes_.data() + pos_, size);
        pos_ += size;
        return static_cast<std::int64_t>(size);
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

class StringSink final : public Sink {
  public:
    bool write(const unsigned char* data, std::size_t size) override {
        out.append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    std::string out;
};

class NullSink final : public Sink {
  public:
    bool write(const unsigned char*, std::size_t) override { return true; }
};

}  // namespace lha
